#include "server/MCPUsageTool.hpp"
std::string runUsageTool(const BatterySnapshot&, bool) { return "{}"; }
