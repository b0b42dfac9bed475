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
	auto install = [this](int kind, auto make) {
		if (!m_pInstantiators[kind])
			m_pInstantiators[kind] = make();
	};
	install(TOUCHLINK, [] { return new CEntityDataInstantiator<touchlink_t>; });
	install(GROUNDLINK, [] { return new CEntityDataInstantiator<groundlink_t>; });
	install(STEPSIMULATION, [] { return new CEntityDataInstantiator<StepSimulationData>; });
	install(MODELWIDTHSCALE, [] { return new CEntityDataInstantiator<ModelWidthScale>; });
	install(POSITIONWATCHER, [] { return new CEntityDataInstantiator<CPositionWatcherList>; });
	install(PHYSICSPUSHLIST, [] { return new CEntityDataInstantiator<physicspushlist_t>; });
	return true;
}

void CDataObjectAccessSystem::Shutdown()
{
	for (IEntityDataInstantiator *&pInstantiator : m_pInstantiators)
	{
		delete pInstantiator;
		pInstantiator = nullptr;
	}
}

IEntityDataInstantiator *CDataObjectAccessSystem::Instantiator(int kind) const
{
	return kind >= 0 && kind < MAX_DATAOBJECT_KINDS ? m_pInstantiators[kind] : nullptr;
}
