// The CAS values of the Geometry app's construction, reached through
// CAS-value handles (cas_handle.h): what a definition is made of, its
// evaluation, the parameter inside element(...) definitions, the names a
// value mentions, the locus history and the archive of a record. Every
// entry holds the binding's lock and catches what giac throws; a handle
// that holds a foreign archive counts as no value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace geocas {

// The command a value applies ("element", "polygon", ...); empty for a
// value that applies none.
std::string CommandOf(const void *handle);
// The number of arguments of an applied command: the items of a sequence
// or vector argument, else 1; -1 when the value applies no command.
int ArgumentCount(const void *handle);
// Argument i (from 0) of an applied command, unevaluated: a new handle, or
// null when there is no such argument.
void *Argument(const void *handle, int i);
// The name of argument i when it is a name.
bool ArgumentName(const void *handle, int i, std::string *name);
// The number of items of argument i when it is a vector, else -1.
int ArgumentSize(const void *handle, int i);
// Argument i evaluated numerically (level 1); false when that is no
// machine double.
bool ArgumentDouble(const void *handle, int i, double *out);
// Argument i as a vector of two values that evaluate numerically to
// machine doubles.
bool ArgumentPair(const void *handle, int i, double *first, double *second);
// The value with argument i replaced by the double x; with the pair form by
// [k, f] (k an integer, f a double). New handles; null when the value has
// no argument i.
void *WithArgument(const void *handle, int i, double x);
void *WithArgumentPair(const void *handle, int i, int k, double f);

// command(argument) built from a command's name; null when the name is no
// CAS command.
void *Applied(const char *command, const void *argument);

// The value evaluated at level 1 in the current calculator's CAS context,
// exactly or numerically, the calculator's names (and so the construction's
// objects) reachable: a new handle; an error value when the evaluation
// fails; null only when memory runs out.
void *Evaluate(const void *handle, bool exact);
// While one lives, the evaluations above share one time budget (the CAS
// time limit) instead of taking one each: a recompute of the construction
// is one computation, and its objects do not each start a watchdog.
class TEvaluationBatch {
public:
    TEvaluationBatch();
    ~TEvaluationBatch();
    TEvaluationBatch(const TEvaluationBatch &) = delete;
    TEvaluationBatch &operator=(const TEvaluationBatch &) = delete;

private:
    void *m_lock;
    void *m_deadline;
};
// The error value of a definition that names the object it defines, which
// has no value to start from: a new handle.
void *SelfReferenceError();
// The error value of a definition that reads an object made after it or
// one that does not exist: a new handle.
void *InvalidReferenceError();
// giac's undefined value and integers, as new handles.
void *Undefined();
void *Integer(int value);
bool IsUndefined(const void *handle);
// The value as one machine double (a real, or a complex with zero
// imaginary part, after numeric evaluation).
bool AsDouble(const void *handle, double *out);

// The names a value mentions, in prefix order, at most limit of them;
// false when the value was not walked to its end (too many names or too
// deep).
bool NamesIn(const void *handle, std::vector<std::string> *out, std::size_t limit);
// The texts a value reads as code when it reaches the calculator (the
// argument of an expr, EXPR or CAS call, which the CAS leaves standing), in
// prefix order, at most limit of them; false when such a call's argument is
// no text or the value was not walked to its end.
bool TextsReadAsCode(const void *handle, std::vector<std::string> *out, std::size_t limit);
// The text as giac reads the text of an expr (in its own conventions, a
// decimal point and "," between items, whatever the separator setting): a
// new handle, nullptr when it does not read.
void *ReadGiacText(const std::string &utf8);
// Whether the value mentions the name.
bool Mentions(const void *handle, const std::string &name);

// The locus history: the vector of definition => name assignments, one per
// object in order, becomes the CAS context's input history; answers a new
// handle of the vector. ClearInputHistory empties the input history.
void *SetLocusHistory(const std::vector<const void *> &definitions, const std::vector<std::string> &names);
void ClearInputHistory();
std::size_t InputHistoryCount();

// What a value is for the Vars menu: 3 several results or a curve, 5 a
// closed polygon, 1 a line, half-line or segment, 0 a point, -1 anything
// else.
int ClassifyValue(const void *handle);

// An archive at the start of bytes (the binding's archive of one value):
// a new handle, null when the bytes do not begin with an archive the
// binding reads. *used is the number of bytes the archive takes, also for
// a whole archive whose value is refused; 0 when the bytes hold none.
void *ReadArchivePrefix(const std::uint8_t *bytes, std::size_t size, std::size_t *used);

} // namespace geocas
