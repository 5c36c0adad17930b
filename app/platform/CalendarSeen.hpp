#pragma once
// The calendars a read found: the value lives with the plans, which judge it too.
#include "ledgers/CalendarSeen.hpp"
