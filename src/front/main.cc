// SPDX-License-Identifier: MIT
#include "entry.h"

int main(int argc, char** argv) { test_entry(argc, argv); }
