#pragma once
// The 'g', 'G', 'p' and 'P' packets: the stopped part's registers in the order of the target
// description, little-endian hex, made from and written back to what ptrace holds.
#include <string>

namespace gdb {

std::string readRegistersPacket();
std::string writeRegistersPacket(const std::string& hex);
std::string readRegisterPacket(const std::string& number);
std::string writeRegisterPacket(const std::string& assignment);  // "N=VALUE"

}  // namespace gdb
