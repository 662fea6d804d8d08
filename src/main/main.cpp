// The program's entry. The command line is not read.
#include <cstdio>

#include "window/app_runner.h"
#include "main/startup.h"

int main() { return varnokt::run_program(varnokt::run_app, stderr); }
