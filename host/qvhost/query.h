// qvhost's query command: runs an XPath expression over a document through the plug-in's
// inter-client calls and prints one match per line.
#pragma once

#include <string>

#include "fdk.h"

// When the command line asks for the query command (`qvhost [--plugin MODULE] [--client-dir DIR]
// [--host-version V] [--quiet] query DOCUMENT EXPRESSION [--flow NAME] [--start PATH]`), runs it and answers its exit status;
// answers -1 for any other command line.
int QueryCommandIfAsked(int argc, char **argv);

// "16.0" or "15" -> major and minor; false when it is not one of the host versions (16, 15).
bool ParseHostVersion(const std::string &text, IntT *major, IntT *minor);
