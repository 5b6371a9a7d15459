// The one check every reader of a drawing file makes of an entity before it
// joins the drawing: whether it fits within the range of doubles as every
// drawing file needs it.
#pragma once

class TVxEntity;

// Whether the entity, as last regenerated, fits: the corners of its bounds
// are numbers (a line from -1e308 to 1e308, which the line command draws
// and every file holds, fits; one whose arc or text reaches past the range
// does not), and what its kind adds (the check the
// entity library installs: an insert's position, scales and the copies of
// its block, a hatch's pattern, a dimension's sizes and the length it
// shows).  An entity that does not fit is left out of what is read, and
// counted in the log.
bool VxValuesFit(const TVxEntity& Entity);

// What a kind adds to the check; nullptr adds nothing.
using TVxKindValuesFit = bool (*)(const TVxEntity& Entity);
void VxSetKindValuesFit(TVxKindValuesFit Check);
