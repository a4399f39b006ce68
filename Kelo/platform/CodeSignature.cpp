/*
 * Reports that Linux programs carry no code signature to read.
 */
#include "Kelo/platform/CodeSignature.hpp"

namespace kelo {

CodeSignature::OwnSignature CodeSignature::readOwn() {
    return {unsignedSummary, unknownClass};
}

}  // namespace kelo
