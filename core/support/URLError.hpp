#pragma once

#include <string>

namespace kelo {

// Transport failures of an HTTP load, with the numeric codes of the URL-loading
// error domain that the diagnostics texts print ("erro de rede (-1001)").
enum class URLErrorCode : int {
    unknown = -1,
    cancelled = -999,
    badURL = -1000,
    timedOut = -1001,
    unsupportedURL = -1002,
    cannotFindHost = -1003,
    cannotConnectToHost = -1004,
    networkConnectionLost = -1005,
    dnsLookupFailed = -1006,
    httpTooManyRedirects = -1007,
    resourceUnavailable = -1008,
    notConnectedToInternet = -1009,
    badServerResponse = -1011,
    cannotDecodeContentData = -1016,
    cannotParseResponse = -1017,
    internationalRoamingOff = -1018,
    dataNotAllowed = -1020,
    secureConnectionFailed = -1200,
    serverCertificateUntrusted = -1202,
};

// One failed load. Other integer codes may be carried too; only the number is printed.
struct URLError {
    URLErrorCode code = URLErrorCode::unknown;

    int rawValue() const { return static_cast<int>(code); }
    bool operator==(const URLError&) const = default;
};

// A sentence for the user saying what went wrong ("A conexão de rede foi
// perdida."); a code without its own sentence gives the number.
std::string localizedDescription(const URLError& error);

}  // namespace kelo
