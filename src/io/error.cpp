/*
 * Names each ErrorKind for formatting; a value outside the enumerators gives "?".
 */
#include "io/error.hpp"

namespace tessarin::io {

std::string_view kind_name(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::NotFound: return "NotFound";
        case ErrorKind::InvalidData: return "InvalidData";
        case ErrorKind::InvalidInput: return "InvalidInput";
        case ErrorKind::UnexpectedEof: return "UnexpectedEof";
        case ErrorKind::Os: return "Os";
    }
    return "?";
}

}  // namespace tessarin::io
