// giac allocates symbol tables when it loads and never frees them. The test,
// fuzz and benchmark programs link this file directly (with the hooks they
// install at load), so that their leak checks do not report giac's own
// blocks whatever options they are run with.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libgiac\n";
}
