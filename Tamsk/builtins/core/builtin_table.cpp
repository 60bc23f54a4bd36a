/*
 * Holds the language's built-ins, keywords and alternate spellings in one constant table,
 * g_builtinTable, and finds its rows by name, address and handler. Three sections follow each
 * other, each closed by a separator row, and the order of rows counts, since the first match wins.
 * Searches of the whole first section use a hash index built from the table on first use; other
 * searches walk the rows. Descriptors made at run time come from a small pool, then from the heap,
 * and lie outside the table. Which calls can run without a frame is worked out once from the rows'
 * handlers.
 */
#include "Tamsk/language/interpreter/builtin_table.h"

#include "Tamsk/builtins/operators/arithmetic_operators.h"
#include "Tamsk/builtins/functions/calculus_builtins.h"
#include "Tamsk/builtins/programs/case_piecewise.h"
#include "Tamsk/builtins/cas/calls/cas_builtins.h"
#include "Tamsk/builtins/operators/comparison_operators.h"
#include "Tamsk/builtins/programs/control_handlers.h"
#include "Tamsk/builtins/functions/derivative_rules.h"
#include "Tamsk/builtins/functions/distribution_builtins.h"
#include "Tamsk/builtins/lists_matrices/editor_commands.h"
#include "Tamsk/builtins/operators/elementwise_operators.h"
#include "Tamsk/builtins/graphics/graphics_builtins.h"
#include "Tamsk/builtins/programs/home_variables.h"
#include "Tamsk/builtins/functions/integer_bits.h"
#include "Tamsk/builtins/programs/interaction_builtins.h"
#include "Tamsk/builtins/programs/iterating_builtins.h"
#include "Tamsk/builtins/lists_matrices/list_builtins.h"
#include "Tamsk/builtins/operators/logical_operators.h"
#include "Tamsk/builtins/lists_matrices/matrix_builtins.h"
#include "Tamsk/builtins/lists_matrices/matrix_row_commands.h"
#include "Tamsk/builtins/functions/number_part_builtins.h"
#include "Tamsk/builtins/functions/random_builtins.h"
#include "Tamsk/builtins/functions/real_function_builtins.h"
#include "Tamsk/builtins/operators/store_operators.h"
#include "Tamsk/builtins/functions/string_builtins.h"
#include "Tamsk/builtins/operators/substitution_operator.h"
#include "Tamsk/builtins/functions/unit_builtins.h"
#include "Tamsk/language/interpreter/core_handlers.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/language/objects/objects.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The objects of the named constants: static reals and the imaginary unit.
constinit TRealObj g_constMaxReal = {{0, ObjReal, KindPositive}, RealMaxExponent, MantissaTwelveNines};
// MINREAL is a tiny positive number, not the most negative one: its kind is KindPositive and the
// minus sign applies to the exponent, with a mantissa of one.
constinit TRealObj g_constMinReal = {{0, ObjReal, KindPositive}, -RealMaxExponent, MantissaOne};
// The mantissa is packed decimal, one digit to a hex nibble: a leading zero nibble, the twelve
// digits 271828182846, then three zero nibbles. With exponent 0 this reads 2.71828182846, and a
// changed value must keep the same layout.
constinit TRealObj g_constE = {{0, ObjReal, KindPositive}, 0, 0x0271828182846000ull};
// Reads 3.14159265359 in the same layout. The rows π and PI both point at this one object and
// ConstantHandler returns the object itself, so code that changed a result in place would change
// the constant for both spellings.
constinit TRealObj g_constPi = {{0, ObjReal, KindPositive}, 0, 0x0314159265359000ull};
// The real part is zero and the imaginary part one. The row i and the row of the private character
// \xE003 share this object, and both use ImaginaryUnitHandler.
constinit TComplexObj g_constI = {{0, ObjComplex, KindPositive}, 0, 0, {0, 0, KindPositive, 0, MantissaOne}};

// The built-ins' help topics are a block of their own, clear of the
// screens' and the keys' topics: one topic per feature number (alternate
// spellings share their main name's), 0 for a row without one.
constexpr std::uint32_t kFirstFeature = 1000, kLastFeature = 1299, kFirstHelpTopic = 800;

// Moves a feature number into the help block by a fixed distance: 1031 becomes 1031 - 1000 + 800 =
// 831. The ends of the range, 1000 and 1299, give 800 and 1099, and anything outside it gives 0.
constexpr std::uint32_t BuiltinHelpTopic(std::uint32_t feature)
{
    // The range is tested before the subtraction because the numbers are unsigned: for feature 0
    // the sum would wrap round to a huge topic instead of giving 0.
    return feature >= kFirstFeature && feature <= kLastFeature ? feature - kFirstFeature + kFirstHelpTopic : 0;
}

// Builds the part that callable rows have in common; handler, store, constant and derivative stay
// empty until one of the With functions sets them. All these builders are constexpr because
// g_builtinTable is constinit, so its rows must be finished at compile time.
constexpr TBuiltinDesc D(const char16_t *name, int minArgs, int maxArgs, std::uint16_t mask, std::intptr_t parameter,
                         std::uint32_t flags, TSyntaxClass syntax, std::uint32_t feature)
{
    // The empty braces give each field a defined value, so one that no builder sets can be tested
    // later, as FramelessRows does with handler and StoreHandler with store.
    TBuiltinDesc d{};
    d.name = name;
    // Each count is kept in one byte and must stay within 0 to 255; the largest in the table is
    // 16.
    d.minArgs = static_cast<std::uint8_t>(minArgs);
    d.maxArgs = static_cast<std::uint8_t>(maxArgs);
    // Bit i stands for args[i], and a set bit asks for that argument as a value. FOR has 0xE,
    // binary 1110: start, limit and step arrive evaluated, while the counter's name in args[0] and
    // the body in args[4] do not. The first row of := has 0x2, so its target stays a name that
    // StoreHandler can store into.
    d.evalMask = mask;
    d.parameter = parameter;
    d.flags = flags;
    // The syntax class takes the bits from 16 upwards and the group the bits below. Keyword is
    // given the whole word ready made instead, for instance 0x40 for CHECK, where the upper half
    // is 0.
    d.category = (static_cast<std::uint32_t>(syntax) << 16) | kNoGroup;
    d.features = feature;
    // Rows with the same feature number end up on the same page: <= and ≤ both have 1016 and so
    // topic 816.
    d.topic = BuiltinHelpTopic(feature);
    return d;
}

// The rows without a feature number that the Catalog lists (the infinities,
// the last answer, the list and matrix variables) have pages in a gap of
// the block that no feature number reaches.
constexpr std::uint32_t kTopicInfinity = 925, kTopicSignedInfinity = 926, kTopicAns = 928, kTopicListVars = 930,
                        kTopicMatrixVars = 931;

// Replaces the topic that D derived, so it has to be wrapped around D. The rows that use it have
// feature 0, for which D gives topic 0. Topics 925 to 931 are what features 1125 to 1131 would
// give, and the rows jump from 1117 to 1148; a new feature number placed in that gap must avoid
// the ones taken here, or two subjects would share a page.
constexpr TBuiltinDesc WithTopic(TBuiltinDesc d, std::uint32_t topic)
{
    d.topic = topic;
    return d;
}

// Takes the row by value and returns the changed copy, which lets these calls nest inside an
// initializer. Each sets a single field of its own, so the order in which they are nested makes no
// difference. Several rows may share a handler: ARC and ARC_P both use ArcHandler and differ in
// parameter, 0 and 1.
constexpr TBuiltinDesc WithHandler(TBuiltinDesc d, TBuiltinHandler handler)
{
    d.handler = handler;
    return d;
}

// A built-in's name can stand on the left of := only with a store function, as StoreHandler
// answers ErrBadArgumentType when store is null. The function also serves as a mark of identity:
// IsHomeVariableRef knows the variables A to Z and θ by their HomeVarStore.
constexpr TBuiltinDesc WithStore(TBuiltinDesc d, TStoreHandler store)
{
    d.store = store;
    return d;
}

// Only the address is kept, so the object must live as long as the table, which the static g_const
// objects do. ConstantHandler returns this pointer without testing it; a row with that handler
// therefore has to be wrapped in this call.
constexpr TBuiltinDesc WithConstant(TBuiltinDesc d, TVexaObj *constant)
{
    d.constant = constant;
    return d;
}

// A rule has the shape of DerivVariable and DerivConstant below: the expression, the variable and
// a flag go in, the derivative comes out. Rows that are not wrapped in this call, such as FLOOR
// and CEILING, have no rule.
constexpr TBuiltinDesc WithDerivative(TBuiltinDesc d, TDerivativeRule rule)
{
    d.derivative = rule;
    return d;
}

// A keyword carries the help of its construct: the feature number of the
// construct's row (0: none).
constexpr TBuiltinDesc Keyword(const char16_t *name, std::uint32_t category, std::uint32_t flags,
                               std::uint32_t constructFeature = 0)
{
    // Neither a handler nor argument counts are set, so a keyword row has nothing to call and
    // FramelessRows passes it over. The feature number stays 0 too; only the topic ties the word
    // to its construct.
    TBuiltinDesc d{};
    d.name = name;
    d.flags = flags;
    d.category = category;
    // THEN and ELSE get topic 831 from IF's 1031, and TO, STEP and DO get 833 from FOR's 1033.
    // With the default 0, as for BEGIN and END, the topic is 0.
    d.topic = BuiltinHelpTopic(constructFeature);
    return d;
}

// The feature numbers of the constructs whose keywords stand alone.
constexpr std::uint32_t kIfFeature = 1031, kForFeature = 1033, kUntilFeature = 1034;

// Closes a section of g_builtinTable. TFirstSection stops at the first such row and FindBuiltin
// counts them, so adding or removing one changes what the n given to FindBuiltin means. The table
// must also end with one, and BuiltinTableSize must equal the number of rows, because FindBuiltin
// takes the last entry as its place to stop.
constexpr TBuiltinDesc Separator()
{
    TBuiltinDesc d{};
    d.name = u"";
    // Ordinary rows such as TICKS and the home variables carry this flag as well.
    d.flags = BuiltinSectionMark;
    return d;
}

// Dynamic descriptors: bit set = block free.
TBuiltinDesc g_descriptorPool[8];
// Bit i belongs to g_descriptorPool[i], and 0xFF says that all eight blocks are free at the start.
// The pool size is written out here, in the array above and in FreeDescriptor, so the three have
// to change together; one word of 32 bits sets the upper limit.
std::uint32_t g_descriptorFree = 0xFF;

} // namespace

// name, minimum and maximum argument count, evaluation mask, parameter,
// flags, syntax class, feature number.
constinit const TBuiltinDesc g_builtinTable[BuiltinTableSize] = {
    // Built-ins.
    WithDerivative(WithHandler(D(u"√", 1, 1, 0x1, 0, BuiltinMapsLists, kRoot, 1000), SqrtHandler), DerivSqrt),
    WithHandler(D(u"NOT", 1, 1, 0x1, 7, BuiltinMapsLists, kWordOperator, 1001), NotHandler),
    WithHandler(D(u"!", 1, 1, 0x1, 0, BuiltinMapsLists, kFactorial, 1002), FactorialHandler),
    WithDerivative(WithHandler(D(u"\xE004", 1, 1, 0x1, 0, BuiltinMapsLists, kPostfixPower, 1003), InverseHandler), DerivInverse),
    WithDerivative(WithHandler(D(u"²", 1, 1, 0x1, 0, BuiltinMapsLists, kPostfixPower, 1004), SquareHandler), DerivSquare),
    WithDerivative(WithHandler(D(u"NEG", 1, 1, 0x1, 3, BuiltinMapsLists, kNegation, 1005), NegHandler), DerivNeg),
    WithDerivative(WithHandler(D(u"NTHROOT", 2, 2, 0x3, 1, BuiltinMapsLists, kRoot, 1006), NthRootHandler), DerivNthRoot),
    WithDerivative(WithHandler(D(u"+", 2, 2, 0x3, 4, BuiltinMapsLists, kInfix, 1007), AddHandler), DerivSum),
    WithDerivative(WithHandler(D(u".+", 2, 2, 0x3, 4, BuiltinMapsLists, kInfix, 1007), ElementAddHandler), DerivSum),
    WithDerivative(WithHandler(D(u"-", 2, 2, 0x3, 4, BuiltinMapsLists, kInfix, 1008), SubtractHandler), DerivDifference),
    WithDerivative(WithHandler(D(u".-", 2, 2, 0x3, 4, BuiltinMapsLists, kInfix, 1008), ElementSubtractHandler), DerivDifference),
    WithDerivative(WithHandler(D(u"−", 2, 2, 0x3, 4, BuiltinMapsLists, kInfix, 1008), SubtractHandler), DerivDifference),
    WithDerivative(WithHandler(D(u"*", 2, 2, 0x3, 3, BuiltinMapsLists, kInfix, 1010), MultiplyHandler), DerivProduct),
    WithDerivative(WithHandler(D(u".*", 2, 2, 0x3, 3, BuiltinMapsLists, kInfix, 1010), ElementMultiplyHandler), DerivProduct),
    WithDerivative(WithHandler(D(u"/", 2, 2, 0x3, 3, BuiltinMapsLists, kDivision, 1011), DivideHandler), DerivQuotient),
    WithDerivative(WithHandler(D(u"./", 2, 2, 0x3, 3, BuiltinMapsLists, kDivision, 1011), ElementDivideHandler), DerivQuotient),
    WithDerivative(WithHandler(D(u"^", 2, 2, 0x3, -2, BuiltinMapsLists, kPostfixPower, 1012), PowerHandler), DerivPower),
    WithDerivative(WithHandler(D(u".^", 2, 2, 0x3, -2, BuiltinMapsLists, kPostfixPower, 1012), ElementPowerHandler), DerivPower),
    WithHandler(D(u":=", 2, 2, 0x2, 11, 0, kInfix, 1013), StoreHandler),
    WithHandler(D(u"▶", 2, 2, 0x1, 11, 0, kInfix, 1014), StoreIntoHandler),
    WithHandler(D(u"<>", 2, 2, 0x3, 6, BuiltinMapsLists, kInfix, 1015), NotEqualHandler),
    WithHandler(D(u"<=", 2, 2, 0x2, 6, BuiltinMapsLists, kInfix, 1016), LessEqualHandler),
    WithHandler(D(u"<", 2, 2, 0x2, 6, BuiltinMapsLists, kInfix, 1017), LessHandler),
    WithHandler(D(u"≤", 2, 2, 0x2, 6, BuiltinMapsLists, kInfix, 1016), LessEqualHandler),
    WithHandler(D(u"==", 2, 2, 0x3, 6, BuiltinMapsLists, kInfix, 1019), EqualHandler),
    WithHandler(D(u"=", 2, 2, 0x3, 7, BuiltinMapsLists, kInfix, 1019), EquationHandler),
    WithHandler(D(u"≠", 2, 2, 0x3, 6, BuiltinMapsLists, kInfix, 1015), NotEqualHandler),
    WithHandler(D(u">=", 2, 2, 0x2, 6, BuiltinMapsLists, kInfix, 1022), GreaterEqualHandler),
    WithHandler(D(u">", 2, 2, 0x2, 6, BuiltinMapsLists, kInfix, 1023), GreaterHandler),
    WithHandler(D(u"≥", 2, 2, 0x2, 6, BuiltinMapsLists, kInfix, 1022), GreaterEqualHandler),
    WithHandler(D(u"AND", 2, 2, 0x3, 8, BuiltinMapsLists, kWordOperator, 1025), AndHandler),
    WithHandler(D(u"OR", 2, 2, 0x3, 9, BuiltinMapsLists, kWordOperator, 1026), OrHandler),
    WithHandler(D(u"XOR", 2, 2, 0x3, 9, BuiltinMapsLists, kWordOperator, 1027), XorHandler),
    WithHandler(D(u"MOD", 2, 2, 0x3, 3, BuiltinMapsLists, kWordOperator, 1028), ModHandler),
    WithDerivative(WithHandler(D(u"|", 2, 2, 0x0, 10, 0, kWhere, 1029), WhereHandler), DerivWhere),
    WithDerivative(WithHandler(D(u"(", 1, 1, 0x1, 1, 0, kParenthesis, 1030), FastVar), DerivParenthesis),
    WithHandler(D(u"IF", 2, 3, 0x1, 0, 0, kControl, 1031), IfHandler),
    WithHandler(D(u"WHILE", 2, 2, 0x0, 0, BuiltinCatchesErrors, kControl, 1032), WhileHandler),
    WithHandler(D(u"FOR", 5, 5, 0xE, 0, BuiltinCatchesErrors, kControl, 1033), ForHandler),
    WithHandler(D(u"UNTIL", 2, 2, 0x0, 0, BuiltinCatchesErrors, kControl, 1034), UntilHandler),
    WithHandler(D(u"IFERR", 2, 3, 0x1, 0, BuiltinCatchesErrors, kControl, 1035), IfErrHandler),
    WithHandler(D(u"RETURN", 0, 1, 0x1, 0, 0, kControl, 1036), ReturnHandler),
    WithHandler(D(u"BREAK", 0, 1, 0x1, 0, 0, kControl, 1037), BreakHandler),
    WithHandler(D(u"CONTINUE", 0, 1, 0x1, 0, 0, kControl, 1038), ContinueHandler),
    WithHandler(D(u"KILL", 0, 0, 0x0, 0, 0, kControl, 1039), KillHandler),
    WithHandler(D(u"LOCAL", 2, 16, 0xAAAA, 0, 0, kControl, 1040), LocalHandler),
    WithHandler(D(u"EXPORT", 2, 16, 0xAAAA, 0, 0, kControl, 1041), ExportHandler),
    WithHandler(D(u"CASE", 1, 1, 0x0, 0, 0, kControl, 1042), CaseHandler),
    WithDerivative(WithHandler(D(u"∂", 2, 2, 0x0, 0, 0, kDerivative, 1043), DerivativeHandler), DerivDerivative),
    WithHandler(D(u"∫", 4, 4, 0xC, 0, 0, kIntegral, 1044), IntegralHandler),
    WithHandler(D(u"QUOTE", 1, 1, 0x0, 39, BuiltinMapsLists, kQuote, 1045), FastVar),
    WithHandler(D(u"`", 1, 1, 0x1, 96, BuiltinMapsLists, kBackQuote, 1046), FastVar),
    WithHandler(D(u"EVAL", 1, 1, 0x1, 0, BuiltinMapsLists, kFunction, 1051), EvalHandler),
    WithHandler(D(u"CAS", 1, 1, 0x0, 0, 0, kFunction, 1052), CasBuiltin),
    WithHandler(D(u"ARG", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1047), ArgHandler),
    WithHandler(D(u"CONJ", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1048), ConjHandler),
    WithHandler(D(u"IM", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1049), ImHandler),
    WithHandler(D(u"RE", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1050), ReHandler),
    WithHandler(D(u"EVALLIST", 1, 1, 0x1, 0, BuiltinSectionMark, kFunction, 1053), EvalListHandler),
    WithHandler(D(u"TICKS", 0, 0, 0x1, 0, BuiltinSectionMark, kFunction, 1092), TicksHandler),
    WithHandler(D(u"TIME", 0, 1, 0x0, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 1093), TimeHandler),
    WithHandler(D(u"NORMALD", 1, 3, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1054), NormalDensityHandler),
    WithHandler(D(u"NORMALD_CDF", 1, 3, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1055), NormalCdfHandler),
    WithHandler(D(u"NORMALD_ICDF", 1, 3, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1056), NormalIcdfHandler),
    WithHandler(D(u"BINOMIAL", 3, 3, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1057), BinomialHandler),
    WithHandler(D(u"BINOMIAL_CDF", 3, 3, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1058), BinomialCdfHandler),
    WithHandler(D(u"BINOMIAL_ICDF", 3, 3, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1059), BinomialIcdfHandler),
    WithHandler(D(u"CHISQUARE", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1060), ChiSquareHandler),
    WithHandler(D(u"CHISQUARE_CDF", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1061), ChiSquareCdfHandler),
    WithHandler(D(u"CHISQUARE_ICDF", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1062), ChiSquareIcdfHandler),
    WithHandler(D(u"FISHER", 3, 3, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1063), FisherHandler),
    WithHandler(D(u"FISHER_CDF", 3, 3, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1064), FisherCdfHandler),
    WithHandler(D(u"FISHER_ICDF", 3, 3, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1065), FisherIcdfHandler),
    WithHandler(D(u"POISSON", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1066), PoissonHandler),
    WithHandler(D(u"POISSON_CDF", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1067), PoissonCdfHandler),
    WithHandler(D(u"POISSON_ICDF", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1068), PoissonIcdfHandler),
    WithHandler(D(u"STUDENT", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1069), StudentHandler),
    WithHandler(D(u"STUDENT_CDF", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1070), StudentCdfHandler),
    WithHandler(D(u"STUDENT_ICDF", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1071), StudentIcdfHandler),
    WithDerivative(WithHandler(D(u"SIN", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1077), SinHandler), DerivSin),
    WithDerivative(WithHandler(D(u"ASIN", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1074), AsinHandler), DerivAsin),
    WithDerivative(WithHandler(D(u"CSC", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1179), CscHandler), DerivCsc),
    WithDerivative(WithHandler(D(u"ACSC", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1177), AcscHandler), DerivAcsc),
    WithDerivative(WithHandler(D(u"COS", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1076), CosHandler), DerivCos),
    WithDerivative(WithHandler(D(u"ACOS", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1073), AcosHandler), DerivAcos),
    WithDerivative(WithHandler(D(u"SEC", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1180), SecHandler), DerivSec),
    WithDerivative(WithHandler(D(u"ASEC", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1178), AsecHandler), DerivAsec),
    WithDerivative(WithHandler(D(u"TAN", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1078), TanHandler), DerivTan),
    WithDerivative(WithHandler(D(u"ATAN", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1075), AtanHandler), DerivAtan),
    WithDerivative(WithHandler(D(u"COT", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1079), CotHandler), DerivCot),
    WithDerivative(WithHandler(D(u"ACOT", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1072), AcotHandler), DerivAcot),
    WithDerivative(WithHandler(D(u"SINH", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1084), SinhHandler), DerivSinh),
    WithDerivative(WithHandler(D(u"ASINH", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1081), AsinhHandler), DerivAsinh),
    WithDerivative(WithHandler(D(u"COSH", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1083), CoshHandler), DerivCosh),
    WithDerivative(WithHandler(D(u"ACOSH", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1080), AcoshHandler), DerivAcosh),
    WithDerivative(WithHandler(D(u"TANH", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1085), TanhHandler), DerivTanh),
    WithDerivative(WithHandler(D(u"ATANH", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1082), AtanhHandler), DerivAtanh),
    WithDerivative(WithHandler(D(u"ALOG", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1086), AlogHandler), DerivAlog),
    WithDerivative(WithHandler(D(u"LOG", 1, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1087), LogHandler), DerivLog),
    WithDerivative(WithHandler(D(u"LN", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1088), LnHandler), DerivLn),
    WithDerivative(WithHandler(D(u"EXP", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1089), ExpHandler), DerivExp),
    WithHandler(D(u"EXPM1", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1090), Expm1Handler),
    WithHandler(D(u"LNP1", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1091), Lnp1Handler),
    WithHandler(D(u"SETBITS", 1, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1266), SetBitsHandler),
    WithHandler(D(u"GETBITS", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1267), GetBitsHandler),
    WithHandler(D(u"SETBASE", 1, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1268), SetBaseHandler),
    WithHandler(D(u"GETBASE", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1269), GetBaseHandler),
    WithHandler(D(u"B→R", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1270), BaseToRealHandler),
    WithHandler(D(u"R→B", 1, 3, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1271), RealToBaseHandler),
    WithHandler(D(u"CONCAT", 1, 16, 0xFFFF, 0, 0, kFunction, 1094), ConcatHandler),
    WithHandler(D(u"ΔLIST", 1, 1, 0xFFFF, 0, 0, kFunction, 1095), DeltaListHandler),
    WithHandler(D(u"MAKELIST", 4, 5, 0x1C, 0, 0, kFunction, 1096), MakeListHandler),
    WithHandler(D(u"ΠLIST", 1, 1, 0xFFFF, 0, 0, kFunction, 1097), ProductListHandler),
    WithHandler(D(u"POS", 2, 2, 0xFFFF, 0, 0, kFunction, 1098), PosHandler),
    WithHandler(D(u"REVERSE", 1, 1, 0xFFFF, 0, 0, kFunction, 1099), ReverseHandler),
    WithHandler(D(u"SIZE", 1, 1, 0xFFFF, 0, 0, kFunction, 1100), SizeHandler),
    WithHandler(D(u"ΣLIST", 1, 1, 0xFFFF, 0, 0, kFunction, 1101), SumListHandler),
    WithHandler(D(u"SORT", 1, 1, 0xFFFF, 0, 0, kFunction, 1102), SortHandler),
    WithHandler(D(u"INTERSECT", 1, 16, 0xFFFF, 0, 0, kFunction, 1103), IntersectHandler),
    WithHandler(D(u"DIFFERENCE", 1, 16, 0xFFFF, 0, 0, kFunction, 1104), DifferenceHandler),
    WithHandler(D(u"EDITLIST", 1, 1, 0x0, 0, 0, kFunction, 1105), EditListHandler),
    WithHandler(D(u"ITERATE", 4, 4, 0xC, 0, 0, kFunction, 1106), IterateHandler),
    WithDerivative(WithHandler(D(u"Σ", 4, 4, 0xC, 0, 0, kSum, 1107), SigmaHandler), DerivSigma),
    WithHandler(D(u"EXECON", 2, 16, 0xFFFF, 0, 0, kFunction, 1108), ExeconHandler),
    WithHandler(D(u"CROSS", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1109), CrossHandler),
    WithHandler(D(u"DET", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1110), DetHandler),
    WithHandler(D(u"DOT", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1111), DotHandler),
    WithHandler(D(u"IDENMAT", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1112), IdentityMatrixHandler),
    WithHandler(D(u"MAKEMAT", 2, 3, 0x6, 0, BuiltinMapsLists, kFunction, 1113), MakeMatHandler),
    WithHandler(D(u"RANK", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1114), RankHandler),
    WithHandler(D(u"RREF", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1115), RrefHandler),
    WithHandler(D(u"TRACE", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1116), TraceHandler),
    WithHandler(D(u"TRN", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1117), TransposeHandler),
    WithHandler(D(u"COMB", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1148), CombHandler),
    WithHandler(D(u"PERM", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1149), PermHandler),
    WithHandler(D(u"RANDOM", 0, 3, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1150), RandomHandler),
    WithHandler(D(u"RANDNORM", 0, 3, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1151), RandNormHandler),
    WithHandler(D(u"RANDINT", 0, 3, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1275), RandIntHandler),
    WithHandler(D(u"RANDSEED", 0, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1152), RandSeedHandler),
    WithHandler(D(u"CEILING", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1157), CeilingHandler),
    WithHandler(D(u"FLOOR", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1158), FloorHandler),
    WithHandler(D(u"FNROOT", 2, 4, 0xC, 0, BuiltinMapsLists, kFunction, 1159), FnRootHandler),
    WithHandler(D(u"FP", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1160), FpHandler),
    WithHandler(D(u"HMS→", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1161), FromHmsHandler),
    WithHandler(D(u"→HMS", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1162), ToHmsHandler),
    WithHandler(D(u"IP", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1163), IpHandler),
    WithHandler(D(u"MANT", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1164), MantHandler),
    WithHandler(D(u"MAX", 1, 16, 0xFFFF, 0, BuiltinMapsLists | BuiltinNoSingleMapping, kFunction, 1165), ListMaxMinHandler),
    WithHandler(D(u"MIN", 1, 16, 0xFFFF, 1, BuiltinMapsLists | BuiltinNoSingleMapping, kFunction, 1166), ListMaxMinHandler),
    WithHandler(D(u"%", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1167), PercentHandler),
    WithHandler(D(u"%CHANGE", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1168), PercentChangeHandler),
    WithHandler(D(u"%TOTAL", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1169), PercentTotalHandler),
    WithHandler(D(u"ROUND", 1, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1170), RoundHandler),
    WithDerivative(WithHandler(D(u"SIGN", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1171), SignHandler), DerivSign),
    WithHandler(D(u"TRUNCATE", 1, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1172), TruncateHandler),
    WithHandler(D(u"XPON", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1173), XponHandler),
    WithDerivative(WithHandler(D(u"ABS", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kAbs, 1174), AbsHandler), DerivAbs),
    WithHandler(D(u"IFTE", 2, 3, 0x1, 0, BuiltinMapsLists, kFunction, 1175), IfHandler),
    WithHandler(D(u"PIECEWISE", 1, 16, 0x0, 0, 0, kPiecewise, 1176), PiecewiseHandler),
    WithHandler(D(u"ASC", 1, 1, 0x1, 0, BuiltinMapsLists, kFunction, 1181), AscHandler),
    WithHandler(D(u"CHAR", 1, 1, 0x1, 0, 0, kFunction, 1182), CharHandler),
    WithHandler(D(u"DIM", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1183), SizeHandler),
    WithHandler(D(u"EXPR", 1, 1, 0x1, 0, BuiltinMapsLists, kFunction, 1184), ExprHandler),
    WithHandler(D(u"STRING", 1, 5, 0xFFFF, 0, 0, kFunction, 1185), StringHandler),
    WithHandler(D(u"INSTRING", 2, 2, 0x3, 0, BuiltinMapsLists, kFunction, 1186), InStringHandler),
    WithHandler(D(u"LEFT", 2, 2, 0x3, 0, BuiltinMapsLists, kFunction, 1187), LeftHandler),
    WithHandler(D(u"RIGHT", 2, 2, 0x3, 0, BuiltinMapsLists, kFunction, 1188), RightHandler),
    WithHandler(D(u"MID", 2, 3, 0x7, 0, BuiltinMapsLists, kFunction, 1189), MidHandler),
    WithHandler(D(u"ROTATE", 2, 2, 0x3, 0, BuiltinMapsLists, kFunction, 1190), RotateHandler),
    WithHandler(D(u"STRINGFROMID", 1, 1, 0x3, 0, BuiltinMapsLists, kFunction, 1191), StringFromIdHandler),
    WithHandler(D(u"ARC", 2, 7, 0xFFFF, 0, 0, kFunction, 1192), ArcHandler),
    WithHandler(D(u"ARC_P", 2, 7, 0xFFFF, 1, 0, kFunction, 1193), ArcHandler),
    WithHandler(D(u"BLIT", 1, 11, 0xFFFF, 0, 0, kFunction, 1194), BlitHandler),
    WithHandler(D(u"BLIT_P", 1, 11, 0xFFFF, 1, 0, kFunction, 1195), BlitHandler),
    WithHandler(D(u"DIMGROB", 2, 4, 0xFFFF, 0, 0, kFunction, 1196), DimGrobHandler),
    WithHandler(D(u"DIMGROB_P", 2, 4, 0xFFFF, 1, 0, kFunction, 1197), DimGrobHandler),
    WithHandler(D(u"GETPIX", 1, 3, 0xFFFF, 0, 0, kFunction, 1198), GetPixHandler),
    WithHandler(D(u"GETPIX_P", 1, 3, 0xFFFF, 1, 0, kFunction, 1199), GetPixHandler),
    WithHandler(D(u"GROBH", 0, 1, 0xFFFF, 0, 0, kFunction, 1200), GrobHHandler),
    WithHandler(D(u"GROBH_P", 0, 1, 0xFFFF, 1, 0, kFunction, 1201), GrobHHandler),
    WithHandler(D(u"GROBW", 0, 1, 0xFFFF, 0, 0, kFunction, 1202), GrobWHandler),
    WithHandler(D(u"GROBW_P", 0, 1, 0xFFFF, 1, 0, kFunction, 1203), GrobWHandler),
    WithHandler(D(u"INVERT", 0, 5, 0xFFFF, 0, 0, kFunction, 1204), InvertHandler),
    WithHandler(D(u"INVERT_P", 0, 5, 0xFFFF, 1, 0, kFunction, 1205), InvertHandler),
    WithHandler(D(u"LINE", 2, 6, 0xFFFF, 0, 0, kFunction, 1206), LineHandler),
    WithHandler(D(u"LINE_P", 2, 6, 0xFFFF, 1, 0, kFunction, 1207), LineHandler),
    WithHandler(D(u"PIXOFF", 1, 3, 0xFFFF, 0, 0, kFunction, 1208), PixOffHandler),
    WithHandler(D(u"PIXOFF_P", 1, 3, 0xFFFF, 1, 0, kFunction, 1209), PixOffHandler),
    WithHandler(D(u"PIXON", 1, 4, 0xFFFF, 0, 0, kFunction, 1210), PixOnHandler),
    WithHandler(D(u"PIXON_P", 1, 4, 0xFFFF, 1, 0, kFunction, 1211), PixOnHandler),
    WithHandler(D(u"RECT", 0, 7, 0xFFFF, 0, 0, kFunction, 1212), RectHandler),
    WithHandler(D(u"RECT_P", 0, 7, 0xFFFF, 1, 0, kFunction, 1213), RectHandler),
    WithHandler(D(u"SUBGROB", 1, 6, 0xFFFF, 0, 0, kFunction, 1214), SubGrobHandler),
    WithHandler(D(u"SUBGROB_P", 1, 6, 0xFFFF, 1, 0, kFunction, 1215), SubGrobHandler),
    WithHandler(D(u"TEXTOUT", 2, 8, 0xFFFF, 0, 0, kFunction, 1216), TextOutHandler),
    WithHandler(D(u"TEXTOUT_P", 2, 8, 0xFFFF, 1, 0, kFunction, 1217), TextOutHandler),
    WithHandler(D(u"FILLPOLY", 2, 4, 0xFFFF, 0, 0, kFunction, 1218), FillPolyHandler),
    WithHandler(D(u"FILLPOLY_P", 2, 4, 0xFFFF, 1, 0, kFunction, 1219), FillPolyHandler),
    WithHandler(D(u"TRIANGLE", 0, 15, 0xFFFF, 0, 0, kFunction, 1220), TriangleHandler),
    WithHandler(D(u"TRIANGLE_P", 0, 15, 0xFFFF, 1, 0, kFunction, 1221), TriangleHandler),
    WithHandler(D(u"DRAWMENU", 1, 6, 0xFFFF, 1, 0, kFunction, 1222), DrawMenuHandler),
    WithHandler(D(u"FREEZE", 0, 0, 0x0, 0, 0, kFunction, 1223), FreezeHandler),
    WithHandler(D(u"C→PX", 1, 2, 0xFFFF, 1, 0, kFunction, 1224), PlotToPixelHandler),
    WithHandler(D(u"PX→C", 1, 2, 0xFFFF, 1, 0, kFunction, 1225), PixelToPlotHandler),
    WithHandler(D(u"ADDCOL", 3, 3, 0x6, 0, BuiltinMapsLists, kFunction, 1226), AddColHandler),
    WithHandler(D(u"ADDROW", 3, 3, 0x6, 0, BuiltinMapsLists, kFunction, 1227), AddRowHandler),
    WithHandler(D(u"DELCOL", 2, 2, 0x2, 0, 0, kFunction, 1228), DelColHandler),
    WithHandler(D(u"DELROW", 2, 2, 0x2, 0, 0, kFunction, 1229), DelRowHandler),
    WithHandler(D(u"EDITMAT", 1, 1, 0x0, 0, BuiltinMapsLists, kFunction, 1230), EditMatHandler),
    WithHandler(D(u"RANDMAT", 1, 5, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1231), RandMatHandler),
    WithHandler(D(u"REDIM", 2, 2, 0x2, 0, 0, kFunction, 1232), RedimHandler),
    WithHandler(D(u"REPLACE", 3, 3, 0xFFFF, 0, 0, kFunction, 1233), ReplaceHandler),
    WithHandler(D(u"SCALE", 3, 3, 0x6, 0, BuiltinMapsLists, kFunction, 1234), ScaleHandler),
    WithHandler(D(u"SCALEADD", 4, 4, 0xE, 0, BuiltinMapsLists, kFunction, 1235), ScaleAddHandler),
    WithHandler(D(u"SUB", 3, 3, 0xFFFF, 0, 0, kFunction, 1236), SubHandler),
    WithHandler(D(u"SWAPCOL", 3, 3, 0x6, 0, BuiltinMapsLists, kFunction, 1237), SwapColHandler),
    WithHandler(D(u"SWAPROW", 3, 3, 0x6, 0, BuiltinMapsLists, kFunction, 1238), SwapRowHandler),
    WithHandler(D(u"WAIT", 0, 1, 0xFFFF, 0, 0, kFunction, 1239), WaitHandler),
    WithHandler(D(u"MOUSE", 0, 1, 0xFFFF, 0, 0, kFunction, 1240), MouseHandler),
    WithHandler(D(u"GETKEY", 0, 0, 0x0, 0, 0, kFunction, 1241), GetKeyHandler),
    WithHandler(D(u"ISKEYDOWN", 1, 1, 0xFFFF, 0, 0, kFunction, 1242), IsKeyDownHandler),
    WithHandler(D(u"PRINT", 0, 1, 0xFFFF, 0, 0, kFunction, 1243), PrintHandler),
    WithHandler(D(u"MSGBOX", 1, 2, 0xFFFF, 0, 0, kFunction, 1244), MsgBoxHandler),
    WithHandler(D(u"CHOOSE", 3, 16, 0xFFFF, 0, 0, kFunction, 1245), ChooseHandler),
    WithHandler(D(u"INPUT", 1, 6, 0xFFFF, 0, 0, kFunction, 1246), InputHandler),
    WithHandler(D(u"DEBUG", 0, 1, 0x0, 0, 0, kFunction, 1247), DebugHandler),
    WithHandler(D(u"STARTAPP", 1, 1, 0xFFFF, 0, 0, kFunction, 1248), StartAppHandler),
    WithHandler(D(u"STARTVIEW", 1, 2, 0xFFFF, 0, 0, kFunction, 1255), StartViewHandler),
    WithHandler(D(u"MKSA", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1256), MksaHandler),
    WithHandler(D(u"CONVERT", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1257), ConvertHandler),
    WithHandler(D(u"UFACTOR", 2, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1258), UfactorHandler),
    WithHandler(D(u"USIMPLIFY", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1259), UsimplifyHandler),
    WithHandler(D(u"BITAND", 1, 16, 0xFFFF, 0, 0, kFunction, 1249), BitAndHandler),
    WithHandler(D(u"BITOR", 1, 16, 0xFFFF, 0, 0, kFunction, 1250), BitOrHandler),
    WithHandler(D(u"BITXOR", 1, 16, 0xFFFF, 0, 0, kFunction, 1251), BitXorHandler),
    WithHandler(D(u"BITNOT", 1, 1, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1252), BitNotHandler),
    WithHandler(D(u"BITSR", 1, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1253), BitShiftRightHandler),
    WithHandler(D(u"BITSL", 1, 2, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1254), BitShiftLeftHandler),
    WithDerivative(WithConstant(WithHandler(D(u"MAXREAL", 0, 0, 0x0, 0, 0, kFunction, 1260), ConstantHandler), &g_constMaxReal.head), DerivConstant),
    WithDerivative(WithConstant(WithHandler(D(u"MINREAL", 0, 0, 0x0, 0, 0, kFunction, 1261), ConstantHandler), &g_constMinReal.head), DerivConstant),
    WithDerivative(WithConstant(WithHandler(D(u"e", 0, 0, 0x0, 0, BuiltinExactName, kFunction, 1262), ConstantHandler), &g_constE.head), DerivConstant),
    WithDerivative(WithConstant(WithHandler(D(u"i", 0, 0, 0x0, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 1263), ImaginaryUnitHandler), &g_constI.head), DerivConstant),
    WithConstant(WithHandler(D(u"\xE003", 0, 0, 0x0, 0, 0, kFunction, 1264), ImaginaryUnitHandler), &g_constI.head),
    WithDerivative(WithConstant(WithHandler(D(u"π", 0, 0, 0x0, 0, 0, kFunction, 1265), ConstantHandler), &g_constPi.head), DerivConstant),
    WithDerivative(WithConstant(WithHandler(D(u"PI", 0, 0, 0x0, 0, 0, kFunction, 1272), ConstantHandler), &g_constPi.head), DerivConstant),
    WithTopic(WithHandler(D(u"∞", 0, 0, 0x0, 0, 0, kFunction, 0), SelfHandler), kTopicInfinity),
    WithTopic(WithHandler(D(u"±∞", 0, 0, 0x0, 0, 0, kFunction, 0), SelfHandler), kTopicSignedInfinity),
    WithStore(WithHandler(D(u"HAngle", 0, 0, 0x0, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeSettingGet<THomeSetting::Angle>), HomeSettingStore<THomeSetting::Angle>),
    WithStore(WithHandler(D(u"HDigits", 0, 0, 0x0, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeSettingGet<THomeSetting::Digits>), HomeSettingStore<THomeSetting::Digits>),
    WithStore(WithHandler(D(u"HFormat", 0, 0, 0x0, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeSettingGet<THomeSetting::Format>), HomeSettingStore<THomeSetting::Format>),
    WithStore(WithHandler(D(u"HSeparator", 0, 0, 0x0, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeSettingGet<THomeSetting::Separator>), HomeSettingStore<THomeSetting::Separator>),
    WithStore(WithHandler(D(u"HComplex", 0, 0, 0x0, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeSettingGet<THomeSetting::Complex>), HomeSettingStore<THomeSetting::Complex>),
    WithStore(WithHandler(D(u"Entry", 0, 0, 0x0, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeSettingGet<THomeSetting::Entry>), HomeSettingStore<THomeSetting::Entry>),
    WithStore(WithHandler(D(u"Base", 0, 0, 0x0, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeSettingGet<THomeSetting::Base>), HomeSettingStore<THomeSetting::Base>),
    WithStore(WithHandler(D(u"Bits", 0, 0, 0x0, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeSettingGet<THomeSetting::Bits>), HomeSettingStore<THomeSetting::Bits>),
    WithStore(WithHandler(D(u"Signed", 0, 0, 0x0, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeSettingGet<THomeSetting::Signed>), HomeSettingStore<THomeSetting::Signed>),
    WithStore(WithHandler(D(u"Language", 0, 0, 0x0, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeSettingGet<THomeSetting::Language>), HomeSettingStore<THomeSetting::Language>),
    WithStore(WithHandler(D(u"Time", 0, 0, 0x0, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeSettingGet<THomeSetting::Time>), HomeSettingStore<THomeSetting::Time>),
    WithStore(WithHandler(D(u"Date", 0, 0, 0x0, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeSettingGet<THomeSetting::Date>), HomeSettingStore<THomeSetting::Date>),
    WithDerivative(WithStore(WithHandler(D(u"A", 0, 0, 0x0, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"B", 0, 0, 0x0, 1, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"C", 0, 0, 0x0, 2, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"D", 0, 0, 0x0, 3, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"E", 0, 0, 0x0, 4, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"F", 0, 0, 0x0, 5, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"G", 0, 0, 0x0, 6, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"H", 0, 0, 0x0, 7, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"I", 0, 0, 0x0, 8, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"J", 0, 0, 0x0, 9, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"K", 0, 0, 0x0, 10, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"L", 0, 0, 0x0, 11, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"M", 0, 0, 0x0, 12, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"N", 0, 0, 0x0, 13, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"O", 0, 0, 0x0, 14, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"P", 0, 0, 0x0, 15, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"Q", 0, 0, 0x0, 16, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"R", 0, 0, 0x0, 17, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"S", 0, 0, 0x0, 18, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"T", 0, 0, 0x0, 19, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"U", 0, 0, 0x0, 20, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"V", 0, 0, 0x0, 21, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"W", 0, 0, 0x0, 22, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"X", 0, 0, 0x0, 23, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"Y", 0, 0, 0x0, 24, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"Z", 0, 0, 0x0, 25, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"θ", 0, 0, 0x0, 26, BuiltinSectionMark | BuiltinExactName, kFunction, 0), HomeVarGet), HomeVarStore), DerivVariable),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"Ans", 0, 1, 0x1, 0, BuiltinExactName, kFunction, 0), AnsGet), AnsStore), DerivVariable), kTopicAns),
    WithDerivative(WithStore(WithHandler(D(u"Z7", 0, 0, 0x0, 7, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ComplexVarGet), ComplexVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"Z8", 0, 0, 0x0, 8, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ComplexVarGet), ComplexVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"Z9", 0, 0, 0x0, 9, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ComplexVarGet), ComplexVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"Z4", 0, 0, 0x0, 4, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ComplexVarGet), ComplexVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"Z5", 0, 0, 0x0, 5, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ComplexVarGet), ComplexVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"Z6", 0, 0, 0x0, 6, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ComplexVarGet), ComplexVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"Z1", 0, 0, 0x0, 1, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ComplexVarGet), ComplexVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"Z2", 0, 0, 0x0, 2, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ComplexVarGet), ComplexVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"Z3", 0, 0, 0x0, 3, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ComplexVarGet), ComplexVarStore), DerivVariable),
    WithDerivative(WithStore(WithHandler(D(u"Z0", 0, 0, 0x0, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ComplexVarGet), ComplexVarStore), DerivVariable),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"M7", 0, 2, 0x3, 7, BuiltinSectionMark | BuiltinExactName, kFunction, 0), MatrixVarGet), MatrixVarStore), DerivVariable), kTopicMatrixVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"M8", 0, 2, 0x3, 8, BuiltinSectionMark | BuiltinExactName, kFunction, 0), MatrixVarGet), MatrixVarStore), DerivVariable), kTopicMatrixVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"M9", 0, 2, 0x3, 9, BuiltinSectionMark | BuiltinExactName, kFunction, 0), MatrixVarGet), MatrixVarStore), DerivVariable), kTopicMatrixVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"M4", 0, 2, 0x3, 4, BuiltinSectionMark | BuiltinExactName, kFunction, 0), MatrixVarGet), MatrixVarStore), DerivVariable), kTopicMatrixVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"M5", 0, 2, 0x3, 5, BuiltinSectionMark | BuiltinExactName, kFunction, 0), MatrixVarGet), MatrixVarStore), DerivVariable), kTopicMatrixVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"M6", 0, 2, 0x3, 6, BuiltinSectionMark | BuiltinExactName, kFunction, 0), MatrixVarGet), MatrixVarStore), DerivVariable), kTopicMatrixVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"M1", 0, 2, 0x3, 1, BuiltinSectionMark | BuiltinExactName, kFunction, 0), MatrixVarGet), MatrixVarStore), DerivVariable), kTopicMatrixVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"M2", 0, 2, 0x3, 2, BuiltinSectionMark | BuiltinExactName, kFunction, 0), MatrixVarGet), MatrixVarStore), DerivVariable), kTopicMatrixVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"M3", 0, 2, 0x3, 3, BuiltinSectionMark | BuiltinExactName, kFunction, 0), MatrixVarGet), MatrixVarStore), DerivVariable), kTopicMatrixVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"M0", 0, 2, 0x3, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), MatrixVarGet), MatrixVarStore), DerivVariable), kTopicMatrixVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"L7", 0, 15, 0xFFFF, 7, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ListVarGet), ListVarStore), DerivVariable), kTopicListVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"L8", 0, 15, 0xFFFF, 8, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ListVarGet), ListVarStore), DerivVariable), kTopicListVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"L9", 0, 15, 0xFFFF, 9, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ListVarGet), ListVarStore), DerivVariable), kTopicListVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"L4", 0, 15, 0xFFFF, 4, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ListVarGet), ListVarStore), DerivVariable), kTopicListVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"L5", 0, 15, 0xFFFF, 5, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ListVarGet), ListVarStore), DerivVariable), kTopicListVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"L6", 0, 15, 0xFFFF, 6, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ListVarGet), ListVarStore), DerivVariable), kTopicListVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"L1", 0, 15, 0xFFFF, 1, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ListVarGet), ListVarStore), DerivVariable), kTopicListVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"L2", 0, 15, 0xFFFF, 2, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ListVarGet), ListVarStore), DerivVariable), kTopicListVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"L3", 0, 15, 0xFFFF, 3, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ListVarGet), ListVarStore), DerivVariable), kTopicListVars),
    WithTopic(WithDerivative(WithStore(WithHandler(D(u"L0", 0, 15, 0xFFFF, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), ListVarGet), ListVarStore), DerivVariable), kTopicListVars),
    WithHandler(D(u"G7", 0, 0, 0x1, 7, BuiltinSectionMark | BuiltinExactName, kFunction, 0), SelfHandler),
    WithHandler(D(u"G8", 0, 0, 0x1, 8, BuiltinSectionMark | BuiltinExactName, kFunction, 0), SelfHandler),
    WithHandler(D(u"G9", 0, 0, 0x1, 9, BuiltinSectionMark | BuiltinExactName, kFunction, 0), SelfHandler),
    WithHandler(D(u"G4", 0, 0, 0x1, 4, BuiltinSectionMark | BuiltinExactName, kFunction, 0), SelfHandler),
    WithHandler(D(u"G5", 0, 0, 0x1, 5, BuiltinSectionMark | BuiltinExactName, kFunction, 0), SelfHandler),
    WithHandler(D(u"G6", 0, 0, 0x1, 6, BuiltinSectionMark | BuiltinExactName, kFunction, 0), SelfHandler),
    WithHandler(D(u"G1", 0, 0, 0x1, 1, BuiltinSectionMark | BuiltinExactName, kFunction, 0), SelfHandler),
    WithHandler(D(u"G2", 0, 0, 0x1, 2, BuiltinSectionMark | BuiltinExactName, kFunction, 0), SelfHandler),
    WithHandler(D(u"G3", 0, 0, 0x1, 3, BuiltinSectionMark | BuiltinExactName, kFunction, 0), SelfHandler),
    WithHandler(D(u"G0", 0, 0, 0x1, 0, BuiltinSectionMark | BuiltinExactName, kFunction, 0), SelfHandler),
    WithHandler(D(u"COLOR", 0, 0, 0x1, 100, BuiltinSectionMark | BuiltinExactName, kFunction, 0), SelfHandler),
    WithHandler(D(u"RGB", 3, 4, 0x7, 0, 0, kFunction, 1273), RgbHandler),
    WithHandler(D(u"TYPE", 1, 1, 0x1, 0, 0, kFunction, 1274), TypeHandler),
    Separator(),
    // Keywords.
    Keyword(u"THEN", kNoGroup, 0, kIfFeature),
    Keyword(u"ELSE", kNoGroup, 0, kIfFeature),
    Keyword(u"END", kNoGroup, 0),
    Keyword(u"BEGIN", kNoGroup, 0),
    Keyword(u"END", kNoGroup, BuiltinSectionMark),
    Keyword(u"TO", kNoGroup, 0, kForFeature),
    Keyword(u"STEP", kNoGroup, 0, kForFeature),
    Keyword(u"DO", kNoGroup, 0, kForFeature),
    Keyword(u"REPEAT", kNoGroup, 0, kUntilFeature),
    Keyword(u"CHECK", 0x40, 0),
    Keyword(u"UNCHECK", 0x40, 0),
    Keyword(u"VIEW", 0x40, 0),
    Separator(),
    // Alternate spellings and internal names.
    WithHandler(D(u":=", 2, 2, 0x0, 10, 0, kInfix, 1013), StoreHandler),
    WithHandler(D(u"→", 2, 2, 0x0, 0, 0, kInfix, 1013), ArrowHandler),
    WithHandler(D(u" .. ", 2, 2, 0x3, 0, 0, kInfix, 1013), RangeHandler),
    WithDerivative(WithHandler(D(u"NTHROOT", 2, 2, 0x3, 1, BuiltinMapsLists, kRoot, 1006), NthRootSwappedHandler), DerivNthRootSwapped),
    WithHandler(D(u"ListToMat", 1, 1, 0x1, 1, 0, kFunction, 0), ListToMatHandler),
    WithHandler(D(u"FastVar", 1, 1, 0x1, 0, 0, kFunction, 0), FastVar),
    WithDerivative(WithHandler(D(u"e^", 1, 1, 0x1, 0, BuiltinMapsLists, kExpPower, 1089), ExpHandler), DerivExp),
    WithHandler(D(u"BITAND", 1, 16, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1249), BitAndHandler),
    WithHandler(D(u"BITOR", 1, 16, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1250), BitOrHandler),
    WithHandler(D(u"BITXOR", 1, 16, 0xFFFF, 0, BuiltinMapsLists, kFunction, 1251), BitXorHandler),
    Separator(),
};

namespace {

// Takes 32 off the letters a to z, so 'a' (97) becomes 'A' (65), and leaves other characters
// alone; Greek letters still differ by case. FoldedHash, Matches and CompareTextNoCase all fold
// through here and have to agree, or a name could be entered under one hash and looked for under
// another.
char16_t FoldCase(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

} // namespace

// Orders texts by their folded character codes, not by the alphabet of a language. The result is
// the difference at the first place where they part, and 0 when they are equal: sin against SINH
// meets the end of the first text opposite H and gives 0 - 72 = -72. Both texts must be non-null
// and end in a zero character.
int CompareTextNoCase(const char16_t *a, const char16_t *b)
{
    for (;; ++a, ++b) {
        const char16_t x = FoldCase(*a), y = FoldCase(*b);
        // Equal characters end the loop only when both are the terminator. When one text is
        // shorter, its zero differs from the other's character and ends the loop too, so neither
        // pointer runs past its text.
        if (x != y || !x)
            return static_cast<int>(x) - static_cast<int>(y);
    }
}

namespace {

// The table's first section by name: every name a user gives is checked
// against it, and it is found without a pass over the section. One block of
// slots, at most a quarter of them used, each slot a row and the hash of
// its name with a-z folded; a name is searched from its hash's slot onwards
// (open addressing) and compared only with rows of the same hash and length.
class TFirstSection {
public:
    // Enters the rows in table order and gives each a slot of its own, even where names fold to
    // the same text, as e and E or TIME and Time do. Find needs them all, since it is the flag in
    // the row that decides which spelling counts.
    TFirstSection()
    {
        const TBuiltinDesc *end = g_builtinTable + BuiltinTableSize;
        // Stopping at the first separator leaves the keywords and the alternate spellings out of
        // the index; FindBuiltin reaches those by walking the rows.
        for (const TBuiltinDesc *d = g_builtinTable; d != end && !IsSeparatorDesc(d); ++d) {
            const std::u16string_view name(d->name);
            m_longest = std::max(m_longest, name.size());
            // The mask keeps the low 11 bits of the hash, which gives a slot from 0 to 2047.
            std::size_t at = FoldedHash(name) & kMask;
            // A taken slot sends the row on to the next one, wrapping from 2047 to 0. The loop
            // comes to an end because at least three quarters of the slots stay free.
            while (m_slots[at].row)
                at = (at + 1) & kMask;
            // The whole hash is stored, not just the part that chose the slot, so Find can pass
            // over most strangers in a run without reading the table. Row 0, the one of √, is
            // entered as 1 and so differs from a free slot.
            m_slots[at] = TSlot{FoldedHash(name), static_cast<std::uint16_t>(name.size()),
                                static_cast<std::uint16_t>(d - g_builtinTable + 1)};
        }
    }

    // The first entry of the section the name matches, as a pass finds it:
    // a row of an exact name matches it as written, any other one with a-z
    // folded. Of the rows that match, the first one in the table counts.
    const TBuiltinDesc *Find(std::u16string_view name) const
    {
        // Text longer than the longest name is turned down before it is hashed, as the cost of
        // hashing grows with the length.
        if (name.size() > m_longest)
            return nullptr;
        const std::uint32_t hash = FoldedHash(name);
        const TBuiltinDesc *first = nullptr;
        // A row was put into the first free slot from its hash onwards and slots are not emptied
        // again, so the first free slot met here proves that no candidate lies further on. The
        // loop does not stop at a match but looks at the whole run.
        for (std::size_t at = hash & kMask; m_slots[at].row; at = (at + 1) & kMask) {
            const TSlot &slot = m_slots[at];
            // Names with other hashes can lie in the same run, and different names can share a
            // hash. The lengths must be equal before Matches is called, because it reads
            // name.size() characters of the row's name without looking for its end.
            if (slot.hash != hash || slot.length != name.size())
                continue;
            // Takes off the 1 that the constructor added: a slot value of 1 is row 0.
            const TBuiltinDesc *d = &g_builtinTable[slot.row - 1];
            // Pointers into one array compare in the order of its elements, so the lower pointer
            // is the earlier row. Testing that first saves the text comparison for a row that
            // could not win.
            if ((!first || d < first) && Matches(d, name))
                first = d;
        }
        // Null when no candidate matched. Sin finds the row SIN, whose name is folded; E finds the
        // home variable and not the constant e, as both want their exact spelling; time finds
        // neither TIME nor Time for the same reason.
        return first;
    }

private:
    // Takes up eight bytes, so the 2048 slots are 16384 bytes that lie inside the object itself,
    // without any allocation.
    struct TSlot {
        std::uint32_t hash = 0;
        std::uint16_t length = 0;
        // 1 + the row; 0: a free slot.
        std::uint16_t row = 0;
    };
    // Has to be a power of two, or kMask would leave some slots out of reach. A table of more than
    // 512 rows fails the assertion below and needs the next power, 4096, here.
    static constexpr std::size_t kSlots = 2048;
    static constexpr std::size_t kMask = kSlots - 1;
    // The first condition keeps the runs short and guarantees the free slot that ends the loops in
    // the constructor and in Find. The second makes 1 + the row fit into the 16 bits of
    // TSlot::row.
    static_assert(4 * BuiltinTableSize <= kSlots && BuiltinTableSize < 0xFFFF);

    // This is the FNV-1a hash, taken over whole UTF-16 units instead of bytes and over folded
    // characters, so sin, Sin and SIN share one value. Rows with an exact name are hashed folded
    // as well; Matches settles their spelling afterwards. The multiplication is meant to wrap at
    // 32 bits.
    static std::uint32_t FoldedHash(std::u16string_view name)
    {
        std::uint32_t hash = 2166136261u;
        for (char16_t c : name)
            hash = (hash ^ FoldCase(c)) * 16777619u;
        // The shift binds tighter than the exclusive or, so this is hash ^ (hash >> 15). It brings
        // upper bits down into the low ones, which are the only bits that choose a slot.
        return hash ^ hash >> 15;
    }

    // The name has the row's length.
    static bool Matches(const TBuiltinDesc *d, std::u16string_view name)
    {
        const char16_t *own = d->name;
        // Exact comparison keeps apart pairs such as the constant i and the home variable I. If
        // they were folded, the row that comes first in the table would hide the other.
        if (d->flags & BuiltinExactName)
            return std::equal(name.begin(), name.end(), own);
        return std::equal(name.begin(), name.end(), own,
                          [](char16_t a, char16_t b) { return FoldCase(a) == FoldCase(b); });
    }

    // The slots begin as free through TSlot's own initial values, before the constructor's body
    // fills them. After that they are only read, so one index serves all lookups.
    TSlot m_slots[kSlots];
    // No longer name can be one of them.
    std::size_t m_longest = 0;
};

const TBuiltinDesc *FindInFirstSection(const char16_t *text)
{
    // Built by the first lookup and only once; C++ guards the start of a local static when several
    // threads arrive together. The index can be built at any moment, even while other static
    // objects are being set up, because g_builtinTable is constinit and complete from the outset.
    static const TFirstSection section;
    return section.Find(std::u16string_view(text));
}

} // namespace

// Looks for name from the row first onwards. The number n says how many separators the search may
// cross, not which section to look in: rows passed on the way are compared too. From the start of
// the table, 0 covers the built-ins, 1 adds the keywords and 2 the alternate spellings, so := with
// n = 2 still gives the row in the first section.
const TBuiltinDesc *FindBuiltin(const char16_t *name, const TBuiltinDesc *first, int n)
{
    // The index answers only for the whole first section. With any other starting row it could
    // return a row that lies before first, so such searches are walked. Both ways must pick the
    // same row, which means that a change to the matching rule below has to be made in
    // TFirstSection::Matches as well.
    if (first == g_builtinTable && n == 0)
        return FindInFirstSection(name);
    // Points at the last entry, the closing separator, and not one past it.
    const TBuiltinDesc *end = g_builtinTable + BuiltinTableSize - 1;
    // The test of d only catches a null first. From a row of the table, the walk ends at a match
    // or at a separator.
    for (const TBuiltinDesc *d = first; d; ++d) {
        if (IsSeparatorDesc(d)) {
            // The closing separator ends the search whatever is left of n, so a large or negative
            // n does not lead past the table.
            if (n == 0 || d == end)
                return nullptr;
            // Uses up one crossing: with n = 1 the first separator brings it down to 0 and the
            // second one ends the search.
            --n;
            continue;
        }
        // The same rule as in the index, but here the lengths are not known to agree, so both
        // comparisons also take the end of the text into account.
        const bool match = (d->flags & BuiltinExactName) ? std::u16string_view(d->name) == name
                                                          : CompareTextNoCase(d->name, name) == 0;
        if (match)
            return d;
    }
    // Only a null first leads here.
    return nullptr;
}

// Starts at row 0, so with n = 0 the index gives the answer, and with any other n the rows are
// walked.
const TBuiltinDesc *FindBuiltinByName(const char16_t *name, int n) { return FindBuiltin(name, g_builtinTable, n); }

// Searches the rows from RowDerivative to the end of the first section for a name of one
// character. A character that names only earlier rows gives null. The usual matching applies: a
// row with an exact name has to agree in case, any other one does not.
const TBuiltinDesc *FindBuiltinChar(char16_t c)
{
    // The comparisons read up to a zero character, so c needs one behind it.
    const char16_t name[2] = {c, 0};
    return FindBuiltin(name, BuiltinAt(RowDerivative), 0);
}

// Gives -1 for null and for a descriptor that lies elsewhere, such as a dynamic one. RowKind
// depends on this: it uses the result as an index into an array of BuiltinTableSize entries and
// must be able to tell that there is no row.
int BuiltinRow(const TBuiltinDesc *d)
{
    // The addresses are compared as integers because d may lie in another array or on the heap,
    // and C++ does not specify the order of pointers into unrelated objects.
    const auto address = reinterpret_cast<std::uintptr_t>(d);
    const auto first = reinterpret_cast<std::uintptr_t>(&g_builtinTable[0]);
    // One past the last row, so the closing separator still counts as a row.
    const auto end = reinterpret_cast<std::uintptr_t>(&g_builtinTable[BuiltinTableSize]);
    if (!d || address < first || address >= end)
        return -1;
    // The distance in bytes divided by the size of a row: the fourth descriptor lies 3 *
    // sizeof(TBuiltinDesc) bytes from the start and gives 3.
    return static_cast<int>((address - first) / sizeof(TBuiltinDesc));
}

// Gives out a blank descriptor, from the pool while a block is free and from the heap after that.
// It has to go back through FreeDescriptor, which tells the two kinds apart by their address. Null
// is returned only when the pool is used up and malloc fails.
TBuiltinDesc *AllocDescriptor()
{
    TBuiltinDesc *d;
    if (g_descriptorFree) {
        // The lowest free block goes first. With blocks 0 and 1 in use the word is 0xFC, so b is 2
        // and the word becomes 0xF8. The test for zero above is needed, since countr_zero gives 32
        // for an empty word and there is no such block.
        const int b = std::countr_zero(g_descriptorFree);
        g_descriptorFree &= ~(1u << b);
        d = &g_descriptorPool[b];
    } else {
        // Pairs with std::free in FreeDescriptor. Memory from malloc has no defined contents, so
        // the descriptor gets its first values from the assignment further down.
        d = static_cast<TBuiltinDesc *>(std::malloc(sizeof(TBuiltinDesc)));
        if (!d)
            return nullptr;
    }
    *d = TBuiltinDesc{};
    // A block from the pool may still hold the fields of its former user, which is why both kinds
    // have been overwritten before they are handed out.
    return d;
}

// Takes back a descriptor that came from AllocDescriptor and ignores null. Only the descriptor is
// released: the text of name, which NewDynamicDescriptor stores as a bare pointer, and whatever
// topic may refer to are left to the caller. A row of g_builtinTable must not be passed, as it
// lies outside the pool and would go to std::free.
void FreeDescriptor(const TBuiltinDesc *desc)
{
    if (!desc)
        return;
    if (desc >= g_descriptorPool && desc < g_descriptorPool + 8) {
        // The difference of the pointers is the number of the block: the one at g_descriptorPool +
        // 3 sets bit 3, which is 0x08. Its contents stay until AllocDescriptor gives it out again.
        g_descriptorFree |= 1u << (desc - g_descriptorPool);
        return;
    }
    // Only the parameter is const; the block was allocated as a plain TBuiltinDesc, so the cast
    // takes nothing away from the object.
    std::free(const_cast<TBuiltinDesc *>(desc));
}

// Counts the set bits: 8 while the pool is unused and 0 once it is full. Descriptors on the heap
// do not show in this number.
int DescriptorPoolFreeCount() { return std::popcount(g_descriptorFree); }

// Makes a descriptor for something callable that has no row in the table. Fields not set here,
// such as constant, derivative and category, keep the blank values from AllocDescriptor. The
// pointer name is stored as it is, so its text must live as long as the descriptor. The caller
// owns the result, returns it through FreeDescriptor and has to expect null when memory runs out.
TBuiltinDesc *NewDynamicDescriptor(const char16_t *name, TBuiltinHandler handler, TStoreHandler store, int minArgs,
                                   int maxArgs, std::intptr_t parameter, std::uintptr_t data)
{
    TBuiltinDesc *d = AllocDescriptor();
    if (!d)
        return nullptr;
    d->name = name;
    d->handler = handler;
    d->store = store;
    // Narrowed to one byte as in D, so a count of 256 would be stored as 0.
    d->minArgs = static_cast<std::uint8_t>(minArgs);
    d->maxArgs = static_cast<std::uint8_t>(maxArgs);
    // All sixteen bits are set, so the first sixteen arguments are asked for as values; a callable
    // that needs an argument unevaluated has to change the mask afterwards.
    d->evalMask = 0xFFFF;
    d->parameter = parameter;
    // This is the only flag set, so names are not marked exact and lists are not mapped unless the
    // caller adds those flags to the result.
    d->flags = BuiltinDynamic;
    // In a dynamic descriptor topic carries the caller's data and not the number of a help page as
    // in the table, so it may only be read as a page after a look at BuiltinDynamic.
    d->topic = data;
    return d;
}

// Searches the groups of first and then those of second, both from the last group to the first and
// from the last entry of a group to its first. Of two equal names in one list the later one wins,
// and a match in first comes before any in second. The spelling must agree exactly, case included.
// Mode 1 takes only entries flagged BuiltinAppFunction, any other mode takes them all.
const TBuiltinDesc *FindAppFunction(const TBuiltinGroupList &first, const TBuiltinGroupList &second,
                                    const char16_t *name, int mode)
{
    for (const TBuiltinGroupList *list : {&first, &second}) {
        // The count is tested and then lowered: with 3 groups g runs through 2, 1 and 0, and with
        // none the loop is not entered and groups is not read.
        for (int g = list->count; g-- > 0;) {
            const TBuiltinGroup &group = list->groups[g];
            for (int i = group.count; i-- > 0;) {
                const TBuiltinDesc *d = &group.descs[i];
                if (mode == 1 && !(d->flags & BuiltinAppFunction))
                    continue;
                // An entry may be without a name, and a string view must not be made from a null
                // pointer, so the pointer is tested first.
                if (d->name && std::u16string_view(d->name) == name)
                    return d;
            }
        }
    }
    return nullptr;
}

namespace {

// The frameless kind of every row, from its handler.
const std::array<TFramelessCall, BuiltinTableSize> &FramelessRows()
{
    // The list names handlers and not rows, so each spelling of an operator follows by itself: -
    // and − share SubtractHandler and both count as Pure, while .- with its ElementSubtractHandler
    // does not. Adding a handler here changes the kind of each row that uses it, except for the
    // rows skipped below.
    static constexpr TBuiltinHandler kPure[] = {
        HomeVarGet,     AddHandler,      SubtractHandler, MultiplyHandler, DivideHandler, PowerHandler,
        NegHandler,     SqrtHandler,     SquareHandler,   InverseHandler,  SinHandler,    CosHandler,
        EqualHandler,   NotEqualHandler, AndHandler,      OrHandler,       XorHandler,    NotHandler,
        ModHandler};
    // Worked out on the first call and then kept, which is possible because the rows are constant.
    // After that the kind of a row costs one array access.
    static const auto rows = [] {
        // The empty braces give each row the zero value of TFramelessCall, which stays wherever
        // the tests below find nothing.
        std::array<TFramelessCall, BuiltinTableSize> kinds{};
        for (int r = 0; r < BuiltinTableSize; ++r) {
            const TBuiltinDesc &d = g_builtinTable[r];
            // Rows without a handler are the keywords and the separators. A row that catches
            // errors, such as WHILE or IFERR, is left out whatever its handler, so listing that
            // handler among the pure ones would have no effect.
            if (!d.handler || (d.flags & (BuiltinCatchesErrors | BuiltinDynamic)))
                continue;
            for (TBuiltinHandler h : kPure)
                if (d.handler == h)
                    kinds[r] = TFramelessCall::Pure;
            // Two rows are spelled := and have this handler, one in the first section and one
            // among the alternate spellings; both get the kind. Whether the target really is a
            // home variable depends on the single call, so FramelessCallKind looks at that later.
            if (d.handler == StoreHandler)
                kinds[r] = TFramelessCall::HomeStore;
        }
        return kinds;
    }();
    return rows;
}

// Goes by the address of the descriptor and not by its fields, so null, a dynamic descriptor and
// even a copy of a row all give None.
TFramelessCall RowKind(const TBuiltinDesc *d)
{
    const int row = BuiltinRow(d);
    return row >= 0 ? FramelessRows()[row] : TFramelessCall::None;
}

} // namespace

// True for a bare reference to one of the variables A to Z or θ. X qualifies; L1 and Z1 do not, as
// they store through ListVarStore and ComplexVarStore, and neither does X with an argument.
// ForAnswer asks this before it changes a counter in place, and FramelessCallKind before it lets
// := count as HomeStore.
bool IsHomeVariableRef(const TVexaObj *ref)
{
    // The type comes first, because the argument count and the cast to TCallObj below have a
    // meaning only for a call object.
    if (!IsObjectOfType(ref, ObjCall) || CallArgCount(ref) != 0 || (ref->type & ObjFlagMask))
        return false;
    const TBuiltinDesc *d = As<TCallObj>(ref)->desc;
    // A call may have no descriptor, hence the test for null before store is read. The range keeps
    // the answer to rows of the table: a dynamic descriptor can be given any store function,
    // HomeVarStore included, and is still refused.
    return d && d >= g_builtinTable && d < g_builtinTable + BuiltinTableSize && d->store == HomeVarStore;
}

// Judges one call and not just its row. Pure follows from the row alone, while HomeStore also
// depends on the target: X := 5 keeps it, but a store into L1 falls back to None because L1 is no
// home variable.
TFramelessCall FramelessCallKind(const TBuiltinDesc *d, TVexaObj *const *args, int n)
{
    const TFramelessCall kind = RowKind(d);
    // The count is tested before args[0] is read, so a call with no arguments does not touch the
    // array.
    if (kind == TFramelessCall::HomeStore && !(n == 2 && IsHomeVariableRef(args[0])))
        return TFramelessCall::None;
    return kind;
}

// Null for a row that is not Pure and for a descriptor outside the table, so the caller must test
// the result. RealOperationOf is therefore asked only about handlers from the list in
// FramelessRows.
TRealBinaryOperation RowRealOperation(const TBuiltinDesc *d)
{
    // RowKind gives None for null, so d is followed only when it is a row of the table.
    return RowKind(d) == TFramelessCall::Pure ? RealOperationOf(d->handler) : nullptr;
}

// Works as RowRealOperation does, with the same null answer for rows that are not Pure, but asks
// ItemsFunctionOf about the handler.
TRowItemsFunction RowItemsFunction(const TBuiltinDesc *d)
{
    return RowKind(d) == TFramelessCall::Pure ? ItemsFunctionOf(d->handler) : nullptr;
}

// Hands back the first argument itself, and the mask of the row decides what that means. For (
// with 0x1 it is the evaluated argument; for QUOTE with 0x0 it is the expression as it stands,
// which is all that quoting needs. Without arguments the answer is zero.
TVexaObj *FastVar(const TBuiltinDesc *, TVexaObj **args, int argc) { return argc > 0 ? args[0] : StaticZero(); }

// Each call returns the one object that WithConstant put into the row, without a copy and without
// computing anything.
TVexaObj *ConstantHandler(const TBuiltinDesc *desc, TVexaObj **, int) { return desc->constant; }

// Uses the error code that BREAK and CONTINUE raise together with a level in payload. The loops
// act on such an error only when its payload is not 0, as CaughtJump passes on the rest, so
// stopping a program relies on ErrorObject giving no level.
TVexaObj *KillHandler(const TBuiltinDesc *, TVexaObj **, int) { return ErrorObject(ErrProgramInterrupted); }

// A variable's derivative is 1 with respect to itself and 0 with respect to another one: for X by
// X the answer is 1, for Y by X it is 0. The flag in the last parameter plays no part here.
TVexaObj *DerivVariable(const TVexaObj *node, const TVexaObj *variable, bool)
{
    // References to the same built-in variable may be different objects but share one descriptor,
    // so the descriptors are compared and not the nodes. Both types are checked before the casts;
    // when either is not a call the answer is 0.
    const bool same = IsObjectOfType(node, ObjCall) && IsObjectOfType(variable, ObjCall) &&
                      As<TCallObj>(node)->desc == As<TCallObj>(variable)->desc;
    return StaticReal(same ? 1 : 0);
}

// Serves the rows MAXREAL, MINREAL, e, i, π and PI, whose values depend on no variable, so neither
// parameter needs a look.
TVexaObj *DerivConstant(const TVexaObj *, const TVexaObj *, bool) { return StaticZero(); }
