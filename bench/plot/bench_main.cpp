// This binary's main: complete CSV output (see whole_csv_main.h).
#include "bench/support/whole_csv_main.h"

int main(int argc, char **argv) { return RunBenchmarksWithWholeCsv(argc, argv); }
