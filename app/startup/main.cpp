/*
 * The program's entry point, handing everything to runVintor.
 */
#include "startup.h"

int main(int argc, char** argv) { return runVintor(argc, argv); }
