// A port handle the calling program passed on ("-p :N"): whether it is open,
// and the name of the port it leads to.
#pragma once

#include <string>

namespace flash {

// False (with the reason as last error) when N is no open handle of this
// process. portName: the port's name as the port list knows it ("COM5", a
// virtual port's path); empty when the system does not tell.
bool InspectInheritedHandle(unsigned long handle, std::string& portName);

}  // namespace flash
