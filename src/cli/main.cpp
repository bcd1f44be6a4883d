#include "cli/FrontEnd.h"

int main(int argc, char** argv) { return vst::runFrontEnd(argc, argv); }
