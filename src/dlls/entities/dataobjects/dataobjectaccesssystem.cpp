/*
 * Holds the one data-object system and, in Init, ties each kind number to the record type stored
 * for it. Entities reach their records through the accessor.
 */
#include "dlls/entities/dataobjects/dataobjectaccesssystem.h"

#include "dlls/entities/dataobjects/modelwidthscale.h"
#include "dlls/entities/dataobjects/physicspushlist.h"
#include "dlls/entities/dataobjects/positionwatcher.h"
#include "dlls/entities/dataobjects/stepsimulationdata.h"
#include "dlls/entities/links/groundlink.h"
#include "dlls/entities/links/touchlink.h"

namespace
{
CDataObjectAccessSystem g_DataObjectAccessSystem;
} // namespace

CDataObjectAccessSystem &DataObjectAccessSystem()
{
	return g_DataObjectAccessSystem;
}

bool CDataObjectAccessSystem::Init()
{
	// Callers cast the untyped record back to this type, as the position watcher code does, so
	// both must change together.
	InstallStore<touchlink_t>(TOUCHLINK);
	InstallStore<groundlink_t>(GROUNDLINK);
	InstallStore<StepSimulationData>(STEPSIMULATION);
	InstallStore<ModelWidthScale>(MODELWIDTHSCALE);
	InstallStore<CPositionWatcherList>(POSITIONWATCHER);
	InstallStore<physicspushlist_t>(PHYSICSPUSHLIST);
	return true;
}
