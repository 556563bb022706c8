/*
 * Gives each fetch status its enumerator's spelling, as a view of a string literal that stays
 * valid for the whole run.
 */
#include "platform/sdk/RemoteConfigSdk.hpp"

namespace mf {

std::string_view LastFetchStatusName(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::NoFetchYet: return "NoFetchYet";
        case LastFetchStatus::Success: return "Success";
        case LastFetchStatus::Failure: return "Failure";
        case LastFetchStatus::Throttled: return "Throttled";
    }
    // Reached only by a value that matches no enumerator.
    return "Failure";
}

}  // namespace mf
