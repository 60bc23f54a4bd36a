// giac allocates symbol tables when it loads and never frees them. The test,
// fuzz and benchmark programs link this file directly (with the hooks they
// install at load), so that their leak checks do not report giac's own
// blocks whatever options they are run with.
//
// giac also leaves behind some of the big-number library's blocks when an
// interruption stops its Groebner bases. That library is built without
// frame pointers, so the leak check records such a block with no frame of
// giac: the library's own name is the only one its record holds.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libgiac\n"
           "leak:libgmp\n";
}
