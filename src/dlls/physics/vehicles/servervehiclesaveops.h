// The save operations of a driveable vehicle's owned server vehicle: the
// server vehicle's own fields, written as an embedded record through the
// pointer and read back into the server vehicle the entity has made anew.
#pragma once

class ISaveRestoreOps;

ISaveRestoreOps *GetServerVehicleSaveRestoreOps();
