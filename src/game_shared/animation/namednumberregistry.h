// CNamedNumberRegistry: names mapped to the numbers game code uses for them
// (activities, animation events), in registration order. Shared entries come
// from the code, private ones from models; private numbers follow the highest
// number given so far. Emptying the registry bumps its version, so models
// resolved against the old numbering resolve again.
#pragma once

#include "game_shared/stringpool/stringindexregistry.h"

#include <vector>

class CNamedNumberRegistry
{
public:
	// The most entries a registry holds.
	static constexpr int MAX_ENTRIES = 0xFFFF;

	struct Entry_t
	{
		int m_nNumber;
		int m_nType;
		unsigned short m_nNameKey; // entry of the name in the name table
		unsigned char m_nPrivate;
	};

	// pszKind names the registry in its warnings ("Activity", "Event").
	explicit CNamedNumberRegistry(const char *pszKind) : m_pszKind(pszKind) {}

	// Brings the highest number given back to the highest an entry still
	// holds, so a later private number never repeats one a model resolved.
	void ResetHighest();
	// Drops every entry and name, starts the numbering again and bumps the version.
	void Free();
	// Appends an entry and raises the highest number; null with a warning when
	// the registry is full or the name is null.
	const Entry_t *AddEntry(const char *pszName, int nNumber, bool bPrivate, int nType);
	// Adds a shared entry; false when the name or the number is registered.
	bool RegisterShared(const char *pszName, int nNumber, int nType);
	// The number of a private entry of that name, a new private number after
	// the highest for an unknown name, or -1 with the collision warning for a
	// shared name (and -1 when the registry is full).
	int RegisterPrivate(const char *pszName, int nType);

	const Entry_t *FindByName(const char *pszName);
	// The first entry with the number.
	const Entry_t *FindByNumber(int nNumber) const;
	int NumberForName(const char *pszName);
	const char *NameForNumber(int nNumber) const;
	int Version() const { return m_nVersion; }
	int Highest() const { return m_nHighest; }
	int Count() const { return static_cast<int>(m_Entries.size()); }

private:
	void EnsureNameTable();

	const char *m_pszKind;
	std::vector<Entry_t> m_Entries;
	CStringIndexRegistry m_Names; // name -> position in m_Entries
	bool m_bNamesReady = false;
	int m_nHighest = 0;
	int m_nVersion = 1; // above the 0 a model file stores, so a fresh model resolves
};
