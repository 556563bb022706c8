/*
 * Gives each review error code its enumerator's spelling as a lasting string view, with
 * "InternalError" for a value that matches no enumerator.
 */
#include "platform/sdk/ReviewSdk.hpp"

namespace mf {

std::string_view ReviewErrorCodeName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
        case ReviewErrorCode::InvalidRequest: return "InvalidRequest";
        case ReviewErrorCode::InternalError: return "InternalError";
    }
    return "InternalError";
}

}  // namespace mf
