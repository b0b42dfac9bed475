/*
 * Keeps a readable log of temporary entities in one list that lasts as long as the program.
 * RecordTempEntArrival copies the caller's names and values into a record and appends it, and the
 * lookup functions and the console command read the same list. Named values are found by a linear
 * search in the order they were recorded.
 */
#include "cl_dll/clienteffects/tempents/tempentarrivals.h"

#include "game_shared/keptrecords.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

namespace
{
std::vector<tempentarrival_t> &KeptTempEntArrivals()
{
	// Built on first use, so a record made during static initialisation of another source file
	// still finds a constructed list.
	static std::vector<tempentarrival_t> s_Arrivals;
	return s_Arrivals;
}
} // namespace

Vector tempentarrival_t::VectorOf(const char *pszName) const
{
	for (const auto &[name, value] : m_Vectors)
	{
		// Compares the text, not the pointer; when a name was recorded twice, the first value is
		// returned.
		if (name == pszName)
			return value;
	}
	return Vector(0.0f, 0.0f, 0.0f);
}

double tempentarrival_t::NumberOf(const char *pszName) const
{
	for (const auto &[name, value] : m_Numbers)
	{
		if (name == pszName)
			return value;
	}
	return 0.0;
}

void RecordTempEntArrival(const char *pszKind, bool bLocal, TempEntVectors vectors, TempEntNumbers numbers,
						  TempEntNumbers more)
{
	tempentarrival_t arrival;
	arrival.m_Kind = pszKind;
	arrival.m_bLocal = bLocal;
	for (const auto &[pszName, value] : vectors)
		arrival.m_Vectors.emplace_back(pszName, value);
	// Both lists go into the same vector, so a name in the first hides the same name in the second
	// from NumberOf.
	for (const TempEntNumbers &list : {numbers, more})
		for (const auto &[pszName, value] : list)
			arrival.m_Numbers.emplace_back(pszName, value);
	KeepRecord(KeptTempEntArrivals(), std::move(arrival));
}

const std::vector<tempentarrival_t> &TempEntArrivals()
{
	// This is the live list: a later record or clear can invalidate references and iterators taken
	// from it.
	return KeptTempEntArrivals();
}

std::vector<tempentarrival_t> TempEntArrivalsOf(const char *pszKind)
{
	// The matches are copies, so they stay valid after the list changes.
	std::vector<tempentarrival_t> arrivals;
	for (const tempentarrival_t &arrival : KeptTempEntArrivals())
	{
		if (arrival.m_Kind == pszKind)
			arrivals.push_back(arrival);
	}
	return arrivals;
}

void ClearTempEntArrivals()
{
	KeptTempEntArrivals().clear();
}

namespace
{
// One line per kept arrival, oldest first, with its values.
void PrintTempEntArrivals()
{
	Msg("%d temporary entities kept\n", static_cast<int>(TempEntArrivals().size()));
	for (const tempentarrival_t &arrival : TempEntArrivals())
	{
		Msg("  %s (%s)", arrival.m_Kind.c_str(), arrival.m_bLocal ? "local" : "received");
		for (const auto &[name, value] : arrival.m_Vectors)
			Msg(" %s=(%g %g %g)", name.c_str(), static_cast<double>(value.x), static_cast<double>(value.y),
				static_cast<double>(value.z));
		for (const auto &[name, value] : arrival.m_Numbers)
			Msg(" %s=%g", name.c_str(), value);
		Msg("\n");
	}
}

ConCommand cl_tempent_arrivals("cl_tempent_arrivals", &PrintTempEntArrivals,
							   "Prints the temporary entities the client kept (their effects are not drawn yet).");
} // namespace
