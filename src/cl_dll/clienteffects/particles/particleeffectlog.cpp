/*
 * Numbers the bindings that join while logging is on and prints a line for their arrival and their
 * departure. Added only records the binding; ReportArrivals prints it later, and Left prints
 * whatever is still due. The bindings are held as plain pointers and read when printing, so Left
 * must be called before a binding dies.
 */
#include "cl_dll/clienteffects/particles/particleeffectlog.h"

#include "cl_dll/clienteffects/particles/particleeffect.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum0/dbg.h"

#include <algorithm>

ConVar cl_particle_log("cl_particle_log", "0", 0,
					   "1: print a line for each particle effect the particle manager takes and each it lets go");

namespace
{
const char *EffectName(const CParticleEffectBinding &binding)
{
	// Other kinds of effect, or none, yield an empty name.
	const auto *pEffect = dynamic_cast<const CParticleEffect *>(binding.GetEffect());
	return pEffect ? pEffect->GetDebugName() : "";
}

Vector SortOrigin(const CParticleEffectBinding &binding)
{
	IParticleEffect *pEffect = binding.GetEffect();
	return pEffect ? pEffect->GetSortOrigin() : Vector(0.0f, 0.0f, 0.0f);
}

double ClientTime()
{
	return g_pFrameState ? static_cast<double>(g_pFrameState->m_flCurTime) : 0.0;
}

const char *MaterialName(const EffectMaterialList &list)
{
	const IQMaterial *pMaterial = list.m_pGroup ? list.m_pGroup->m_pMaterial : nullptr;
	return pMaterial ? pMaterial->GetName() : "(default)";
}

void PrintArrival(const CParticleEffectBinding &binding, int nSerial)
{
	const Vector origin = SortOrigin(binding);
	Msg("particle effect %d added: \"%s\" at (%g %g %g), time %g\n", nSerial, EffectName(binding),
		static_cast<double>(origin.x), static_cast<double>(origin.y), static_cast<double>(origin.z), ClientTime());
}

void PrintDeparture(const CParticleEffectBinding &binding, int nSerial)
{
	const Vector origin = SortOrigin(binding);
	const auto &lists = binding.GetMaterialLists();
	// The totals live in the material lists, so this must run before RemoveAllParticles deletes
	// them.
	int nMade = 0;
	for (auto i = lists.Head(); i != lists.InvalidIndex(); i = lists.Next(i))
		nMade += lists.Element(i)->m_nAdded;
	Msg("particle effect %d left: \"%s\" at (%g %g %g), time %g, %d particles made, %d held", nSerial,
		EffectName(binding), static_cast<double>(origin.x), static_cast<double>(origin.y),
		static_cast<double>(origin.z), ClientTime(), nMade, binding.GetParticleCount());
	// A colon opens the list and commas follow, as in ": a 12, b 3"; without lists the line ends
	// after "held".
	const char *pszSeparator = ":";
	for (auto i = lists.Head(); i != lists.InvalidIndex(); i = lists.Next(i))
	{
		Msg("%s %s %d", pszSeparator, MaterialName(*lists.Element(i)), lists.Element(i)->m_nAdded);
		pszSeparator = ",";
	}
	Msg("\n");
}
} // namespace

void CParticleEffectLog::Added(const CParticleEffectBinding *pBinding)
{
	if (!cl_particle_log.GetBool())
		return;
	m_Serials[pBinding] = ++m_nLastSerial;
	m_Pending.push_back(pBinding);
}

void CParticleEffectLog::ReportArrivals()
{
	for (const CParticleEffectBinding *pBinding : m_Pending)
		PrintArrival(*pBinding, m_Serials[pBinding]);
	m_Pending.clear();
}

void CParticleEffectLog::Left(const CParticleEffectBinding *pBinding)
{
	// The serial, not the variable, decides: an effect logged on arrival gets its departure line
	// even if logging has since been turned off.
	const auto serial = m_Serials.find(pBinding);
	if (serial == m_Serials.end())
		return;
	const auto pending = std::find(m_Pending.begin(), m_Pending.end(), pBinding);
	// The arrival is printed first, so that each departure has its partner.
	if (pending != m_Pending.end())
	{
		PrintArrival(*pBinding, serial->second);
		m_Pending.erase(pending);
	}
	PrintDeparture(*pBinding, serial->second);
	// Forgetting the address lets a later binding at the same place get a number of its own.
	m_Serials.erase(serial);
}
