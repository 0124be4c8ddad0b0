#pragma once

#include <string>

// The maker's web site that this program was built to reach. The host is compiled into one small unit
// of its own, once for each host setting; every program that links the forms links exactly one of them.
namespace MakerSite {

// The build's CHROMAPICK_MAKER_HOST: a host name or address, possibly with a port ("127.0.0.1:8080").
std::string Host();

} // namespace MakerSite
