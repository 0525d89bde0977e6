// Where a sorted copy or table row goes among those placed before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fdk.h"

// The copies of a for-each, or the rows of a table part, in their order, each with the sort key
// stored on it (the empty key for one that has none). A new element goes before the first placed
// one whose key it sorts before, by the new element's own order and data type; the placed ones
// need not be in any order (a part holds the rows of several template rows, sorted differently
// or not at all). Each subtree of the index knows the least and the greatest key below it, as
// texts and as integers, so that the first place that stops a key is found by one descent.
class XformSortedPlaces {
  public:
    struct Place {
        size_t index = 0;          // the number of placed elements before it
        F_ObjHandleT before = 0;   // the placed element it goes before; 0: after every one
    };
    // The place of a new key in this order (XSO_...) and data type (XSD_...).
    Place Find(const std::string &key, IntT order, IntT dataType) const;
    // An element placed where Find said, or after every placed one.
    void Insert(const Place &at, F_ObjHandleT elem, const std::string &key);
    void Append(F_ObjHandleT elem, const std::string &key) { Insert(Place{Size(), 0}, elem, key); }
    size_t Size() const { return root_ < 0 ? 0 : nodes_[size_t(root_)].size; }

  private:
    struct Node {
        F_ObjHandleT elem = 0;
        std::string key;
        IntT number = 0;  // the key's integer reading
        uint32_t priority = 0;
        int left = -1, right = -1;
        size_t size = 1;
        IntT leastNumber = 0, greatestNumber = 0;
        int leastText = -1, greatestText = -1;  // the nodes holding them
    };
    // Whether a subtree (or a node alone) holds a key that stops this one.
    bool Stops(int subtree, const std::string &key, IntT number, IntT order, IntT dataType) const;
    bool StopsAt(const Node &n, const std::string &key, IntT number, IntT order, IntT dataType) const;
    void Update(int n);
    // The first count elements of t into a, the rest into b.
    void Split(int t, size_t count, int &a, int &b);
    int Merge(int a, int b);
    std::vector<Node> nodes_;
    int root_ = -1;
    uint32_t random_ = 2463534242u;
};
