// Where a sorted copy or table row goes: a balanced tree over the placed elements in their order
// (a tree by position, balanced by random priorities), each subtree with its least and greatest
// key, so that finding the first placed key that stops a new one and placing the new one each
// take steps in the logarithm of the count.
#include "transform/sorted_places.h"

#include <algorithm>

#include "transform/xform.h"

namespace {
// Byte order of two keys, as F_StrCmp gives it (keys hold no NUL byte).
int CompareTexts(const std::string &a, const std::string &b) { return a.compare(b); }
}  // namespace

bool XformSortedPlaces::StopsAt(const Node &n, const std::string &key, IntT number, IntT order, IntT dataType) const {
    // Ascending goes on while the new key is at least the placed one, descending while it is at
    // most the placed one.
    int c = dataType == XSD_Numeric ? (number > n.number) - (number < n.number) : CompareTexts(key, n.key);
    return order == XSO_Descending ? c > 0 : c < 0;
}

bool XformSortedPlaces::Stops(int subtree, const std::string &key, IntT number, IntT order, IntT dataType) const {
    if (subtree < 0) return false;
    const Node &n = nodes_[size_t(subtree)];
    if (dataType == XSD_Numeric) return order == XSO_Descending ? n.leastNumber < number : n.greatestNumber > number;
    if (order == XSO_Descending) return CompareTexts(nodes_[size_t(n.leastText)].key, key) < 0;
    return CompareTexts(nodes_[size_t(n.greatestText)].key, key) > 0;
}

XformSortedPlaces::Place XformSortedPlaces::Find(const std::string &key, IntT order, IntT dataType) const {
    const IntT number = dataType == XSD_Numeric ? F_StrAlphaToInt(key.c_str()) : 0;
    if (!Stops(root_, key, number, order, dataType)) return Place{Size(), 0};
    size_t before = 0;
    for (int t = root_; t >= 0;) {
        const Node &n = nodes_[size_t(t)];
        if (Stops(n.left, key, number, order, dataType)) {
            t = n.left;
            continue;
        }
        size_t leftSize = n.left < 0 ? 0 : nodes_[size_t(n.left)].size;
        if (StopsAt(n, key, number, order, dataType)) return Place{before + leftSize, n.elem};
        before += leftSize + 1;
        t = n.right;
    }
    return Place{Size(), 0};  // not reached: the subtree that stops it holds the place
}

void XformSortedPlaces::Update(int t) {
    Node &n = nodes_[size_t(t)];
    n.size = 1;
    n.leastNumber = n.greatestNumber = n.number;
    n.leastText = n.greatestText = t;
    for (int c : {n.left, n.right}) {
        if (c < 0) continue;
        const Node &k = nodes_[size_t(c)];
        n.size += k.size;
        n.leastNumber = std::min(n.leastNumber, k.leastNumber);
        n.greatestNumber = std::max(n.greatestNumber, k.greatestNumber);
        if (CompareTexts(nodes_[size_t(k.leastText)].key, nodes_[size_t(n.leastText)].key) < 0) n.leastText = k.leastText;
        if (CompareTexts(nodes_[size_t(k.greatestText)].key, nodes_[size_t(n.greatestText)].key) > 0)
            n.greatestText = k.greatestText;
    }
}

void XformSortedPlaces::Split(int t, size_t count, int &a, int &b) {
    if (t < 0) {
        a = b = -1;
        return;
    }
    Node &n = nodes_[size_t(t)];
    size_t leftSize = n.left < 0 ? 0 : nodes_[size_t(n.left)].size;
    if (count <= leftSize) {
        int l = -1;
        Split(n.left, count, a, l);
        nodes_[size_t(t)].left = l;
        b = t;
    } else {
        int r = -1;
        Split(n.right, count - leftSize - 1, r, b);
        nodes_[size_t(t)].right = r;
        a = t;
    }
    Update(t);
}

int XformSortedPlaces::Merge(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    if (nodes_[size_t(a)].priority > nodes_[size_t(b)].priority) {
        int r = Merge(nodes_[size_t(a)].right, b);
        nodes_[size_t(a)].right = r;
        Update(a);
        return a;
    }
    int l = Merge(a, nodes_[size_t(b)].left);
    nodes_[size_t(b)].left = l;
    Update(b);
    return b;
}

void XformSortedPlaces::Insert(const Place &at, F_ObjHandleT elem, const std::string &key) {
    Node n;
    n.elem = elem;
    n.key = key;
    n.number = F_StrAlphaToInt(key.c_str());
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    n.priority = random_;
    int id = static_cast<int>(nodes_.size());
    nodes_.push_back(std::move(n));
    Update(id);
    int a = -1, b = -1;
    Split(root_, std::min(at.index, Size()), a, b);
    root_ = Merge(Merge(a, id), b);
}
