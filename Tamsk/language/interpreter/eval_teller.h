// EvalTeller: a built-in handler's handle on its own frame. A handler that
// needs an expression evaluated returns ClearSlot(expression) and is called
// again with the same frame once the value sits in the result slot; data
// that must live across those calls goes in words reserved with Data().
// EvalTellerT<T> reserves room for one T. Helpers for list mapping follow.
#pragma once

#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/objects/objects.h"

#include <cstdint>

class EvalTeller {
public:
    // count may be n or its complement ~n (a caught error is being handed in).
    EvalTeller(TVexaObj **args, int count);
    virtual ~EvalTeller();
    EvalTeller(const EvalTeller &) = delete;
    EvalTeller &operator=(const EvalTeller &) = delete;

    // Claims the context and result slots (and a typed variant's data) once.
    virtual bool Reserve();
    // Address of the first handler data word, or null.
    void *Data();
    // Asks the interpreter to evaluate expression and call the handler again;
    // the handler returns this object unchanged.
    TVexaObj *ClearSlot(TVexaObj *expression);
    // The result slot; the handler owns its value from now on.
    TVexaObj **TakeSlot();
    void SetArgument(int i, TVexaObj *obj);
    TVexaObj *GetArgument(int i);

    bool IsReentry() const { return (m_flags & kReserved) != 0; }
    bool IsCaughtError() const { return (m_flags & kCaught) != 0; }
    int Count() const { return m_count; }
    TEvalContext *Context() const { return m_context; }
    // Phase counter of the handler's frame (0 on the first call).
    int Phase() const;
    void SetPhase(int phase);

protected:
    bool ReserveWords(int dataWords);

    static constexpr std::uint32_t kNothingToRelease = 0x1;
    static constexpr std::uint32_t kReserved = 0x2;
    static constexpr std::uint32_t kCaught = 0x4;

    TVexaObj **m_args;
    int m_count;
    std::uint32_t m_flags = 0;
    TEvalContext *m_context = nullptr;
};

template <typename T>
class EvalTellerT : public EvalTeller {
public:
    using EvalTeller::EvalTeller;
    bool Reserve() override
    {
        return ReserveWords(static_cast<int>((sizeof(T) + sizeof(void *) - 1) / sizeof(void *)));
    }
    T *Value() { return static_cast<T *>(Data()); }
};

// Turns the top frame into a list-in-progress frame of count elements;
// false (nothing changed) above 10000.
bool NewListBuilder(int count, TEvalContext *context);
// Puts the call node back as the top frame's object and drops the record.
void DiscardListBuilder(TVexaObj *record, TEvalContext *context);
// A new integer with the bit width and base of model.
TVexaObj *NewIntegerLike(std::int64_t value, const TVexaObj *model);
