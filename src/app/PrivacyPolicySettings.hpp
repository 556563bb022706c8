#pragma once
// The maker's privacy-policy page, opened by the consent dialog (assets/Settings/PrivacyPolicy).
#include <string>
#include <string_view>

#include "platform/assets/Resources.hpp"

class PrivacyPolicySettings : public mf::SettingsAsset {
public:
    static constexpr size_t MAX_URL_LENGTH = 2048;

    std::string url;

    template <class V>
    void Fields(V& v) {
        v("url", url);
    }

    // Whether `url` may go to the system browser: "https://", a host of letters, digits, dots
    // and hyphens with an optional port, then only printable ASCII that a web address may hold,
    // without spaces, quotes, backslashes or angle brackets. The browser opener is an outside
    // program: any other scheme could open a local file or run a handler, and those characters
    // could end the argument or be read as more than one.
    bool IsValid() const { return IsSafeHttpsUrl(url); }

    static bool IsSafeHttpsUrl(std::string_view url) {
        constexpr std::string_view SCHEME = "https://";
        if (url.size() > MAX_URL_LENGTH || !url.starts_with(SCHEME)) return false;
        std::string_view rest = url.substr(SCHEME.size());
        size_t end = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, end);
        std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        size_t colon = authority.find(':');
        std::string_view host = authority.substr(0, colon);
        if (!IsHost(host)) return false;
        if (colon != std::string_view::npos && !IsPort(authority.substr(colon + 1))) return false;
        for (char c : tail)
            if (!IsUrlCharacter(c)) return false;
        return true;
    }

private:
    static bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
    static bool IsHost(std::string_view host) {
        if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '.') return false;
        for (char c : host)
            if (!IsAlnum(c) && c != '.' && c != '-') return false;
        return true;
    }
    static bool IsPort(std::string_view port) {
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (c < '0' || c > '9') return false;
        return true;
    }
    // Unreserved and reserved characters and '%' of percent-escapes, less the single quote.
    static bool IsUrlCharacter(char c) {
        return IsAlnum(c) || std::string_view("-._~:/?#[]@!$&()*+,;=%").find(c) != std::string_view::npos;
    }
};
