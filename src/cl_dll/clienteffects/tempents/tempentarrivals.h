// The temporary entities kept as they arrive (decals, the local pool's
// sprites and models): each arrival, from a server
// message or from the client's own local form, is kept with the values the
// effect is made from, so that what reached the client can be read back.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

struct tempentarrival_t
{
	// The kind as the server names it without "CTE" ("Decal", "Bubbles").
	std::string m_Kind;
	// True when a local form of the temporary-entity system kept it, false when
	// a receiver did (a server message).
	bool m_bLocal = false;
	std::vector<std::pair<std::string, Vector>> m_Vectors;
	std::vector<std::pair<std::string, double>> m_Numbers;

	// The named value; zero when the arrival has none of that name.
	Vector VectorOf(const char *pszName) const;
	double NumberOf(const char *pszName) const;
};

using TempEntVectors = std::initializer_list<std::pair<const char *, Vector>>;
using TempEntNumbers = std::initializer_list<std::pair<const char *, double>>;

// The numbers are kept in order, those of more after the others.
void RecordTempEntArrival(const char *pszKind, bool bLocal, TempEntVectors vectors, TempEntNumbers numbers,
						  TempEntNumbers more = {});
// The arrivals so far, oldest first (past the cap the older half goes), and
// those of one kind.
const std::vector<tempentarrival_t> &TempEntArrivals();
std::vector<tempentarrival_t> TempEntArrivalsOf(const char *pszKind);
void ClearTempEntArrivals();
