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
	install(TOUCHLINK, [] { return std::make_unique<CEntityDataInstantiator<touchlink_t>>(); });
	install(GROUNDLINK, [] { return std::make_unique<CEntityDataInstantiator<groundlink_t>>(); });
	install(STEPSIMULATION, [] { return std::make_unique<CEntityDataInstantiator<StepSimulationData>>(); });
	install(MODELWIDTHSCALE, [] { return std::make_unique<CEntityDataInstantiator<ModelWidthScale>>(); });
	install(POSITIONWATCHER, [] { return std::make_unique<CEntityDataInstantiator<CPositionWatcherList>>(); });
	install(PHYSICSPUSHLIST, [] { return std::make_unique<CEntityDataInstantiator<physicspushlist_t>>(); });
	return true;
}

void CDataObjectAccessSystem::Shutdown()
{
	for (std::unique_ptr<IEntityDataInstantiator> &pInstantiator : m_pInstantiators)
		pInstantiator.reset();
}

IEntityDataInstantiator *CDataObjectAccessSystem::Instantiator(int kind) const
{
	return kind >= 0 && kind < MAX_DATAOBJECT_KINDS ? m_pInstantiators[kind].get() : nullptr;
}
