// The server file of the local remote-configuration service, and the values it hands an
// install. The input is the file.
#include "FuzzSupport.hpp"
#include "platform/sdk/RemoteConfigServer.hpp"

using namespace mf::fuzz;
using mf::RemoteConfigServer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The comma expression runs SilenceLog once, when the first input initializes the static.
    static const bool quiet = (SilenceLog(), true);
    (void)quiet;
    auto parameters = RemoteConfigServer::Parse(AsText(data, size));
    if (!parameters) {
        // Refusing a malformed file is a normal result, but it has to come with a message.
        if (parameters.error().message.empty()) Violation("a refused server file gives no reason");
        return 0;
    }
    if (parameters->size() > RemoteConfigServer::MAX_PARAMETERS) Violation("more parameters than allowed were accepted");
    // An empty install id, a short one and one in UUID form must each get a full set of values.
    for (const char* install : {"", "install-1", "ffffffff-ffff-ffff-ffff-ffffffffffff"}) {
        auto values = RemoteConfigServer::ValuesFor(*parameters, install);
        if (values.size() != parameters->size()) Violation("an install did not get one value per parameter");
        for (size_t i = 0; i < values.size(); ++i) {
            const auto& p = (*parameters)[i];
            if (values[i].first != p.key) Violation("values are out of parameter order");
            // A value must be the parameter's default or one of its variants; with default "a" and
            // variant "b", a "c" stops the run.
            bool known = values[i].second == p.defaultValue;
            for (const auto& v : p.variants) known = known || values[i].second == v.value;
            if (!known) Violation("an install got a value the file does not hold for " + p.key);
            double bucket = RemoteConfigServer::Bucket(install, p.key);
            // Written as a negated range so that NaN, which fails both comparisons, is caught too.
            if (!(bucket >= 0 && bucket < 100)) Violation("a bucket outside [0, 100)");
        }
    }
    return 0;
}
