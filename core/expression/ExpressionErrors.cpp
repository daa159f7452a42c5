// The one table of the expression language's error texts.
#include "core/expression/Expression.h"

#include "platform/base/Error.h"

namespace graph3d {

// Maps each ExprError to the message stored in an ErrorText. The three floating-point faults share
// the platform's fault texts, so ExplanationOfFault can match a raised fault's text back to its
// code by comparing strings.
const char* ErrorTextOf(ExprError error) {
    switch (error) {
        case kNoError: return "";
        case kBadExpression: return "Chybny vyraz";
        case kBadNumber: return "Chybne cislo";
        // kSurplusValues gets the same wording as kBadExpression, so a user sees one message for
        // both while the codes stay apart.
        case kSurplusValues: return "Chybný výraz";
        case kDivisionByZero: return "Dělení nulou";
        case kPowerBase: return "Nepřípustný základ reálné mocniny";
        case kLogArgument: return "Nepřípustný argument logaritmu";
        case kTangent: return "Nedefinovaný tangens";
        case kSqrtArgument: return "Záporný argument odmocniny";
        case kArcsinArgument: return "Nepřípustný argument arcsin";
        case kArccosArgument: return "Nepřípustný argument arccos";
        case kFactorialArgument: return "Nepřípustný argument faktoriálu";
        case kFloatOverflow: return platform::kOverflowText;
        case kFloatInvalid: return platform::kInvalidOperationText;
        case kFloatDivisionByZero: return platform::kDivisionByZeroText;
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "";
}

}  // namespace graph3d
