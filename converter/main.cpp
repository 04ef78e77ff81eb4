/*
 * Hands the command line to FieldsmithProgram and returns its exit status.
 */
#include "fieldsmith.h"

int main(int argc, char** argv) { return FieldsmithProgram(argc, argv); }
