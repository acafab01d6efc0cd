// The graph driver's members of the program state: curve choices and the table of records,
// kept from one visit to the next.
#pragma once

struct GraphState {};
