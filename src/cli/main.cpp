// The entry point of vst_c: everything happens in the front end.
#include "cli/FrontEnd.h"

int main(int argc, char** argv) { return vst::runFrontEnd(argc, argv); }
