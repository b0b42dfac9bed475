/*
 * Keeps commands and variables on one global linked list and registers them with an accessor.
 * Entries created before an accessor is installed wait on the list until InstallConVarAccessor
 * walks it; later ones register from Create. Lookup, unlinking and reverting all walk this same
 * list, so an entry that is not linked is out of their reach.
 */
#include "ostrum1/convar/convar.h"

#include "ostrum0/memalloc.h"
#include "qstdlib/strtools.h"

#include <cstring>

// Both pointers are constant-initialized, so they are already null when constructors of static
// entries in other source files push onto the list.
ConCommandBase *ConCommandBase::s_pConCommandBases = nullptr;
IConCommandBaseAccessor *ConCommandBase::s_pAccessor = nullptr;

void InstallConVarAccessor(IConCommandBaseAccessor *pAccessor)
{
	ConCommandBase::s_pAccessor = pAccessor;
	// The accessor may relink the entry, so the next one is read first.
	ConCommandBase *pEntry = ConCommandBase::s_pConCommandBases;
	while (pEntry)
	{
		ConCommandBase *pNext = pEntry->GetNextEntry();
		pEntry->Init();
		pEntry = pNext;
	}
}

// Returns a new block that the caller must free; null text gives an empty string, not null.
char *CopyString(const char *pszText)
{
	size_t length = pszText ? strlen(pszText) : 0;
	char *pszCopy = static_cast<char *>(MemAlloc_Alloc(length + 1));
	if (length)
		memcpy(pszCopy, pszText, length);
	pszCopy[length] = '\0';
	return pszCopy;
}

ConCommandBase::ConCommandBase(const char *pszName, const char *pszHelpString, int flags)
{
	ConCommandBase::Create(pszName, pszHelpString, flags);
}

ConCommandBase::~ConCommandBase() = default;

bool ConCommandBase::IsCommand() const
{
	return true;
}

bool ConCommandBase::IsFlagSet(int flags) const
{
	return (m_nFlags & flags) != 0;
}

void ConCommandBase::AddFlags(int flags)
{
	m_nFlags |= flags;
}

const char *ConCommandBase::GetName() const
{
	return m_pszName;
}

const char *ConCommandBase::GetHelpText() const
{
	return m_pszHelpString;
}

bool ConCommandBase::IsRegistered() const
{
	return m_bRegistered;
}

void ConCommandBase::Create(const char *pszName, const char *pszHelpString, int flags)
{
	m_bRegistered = false;
	m_pszName = pszName;
	m_pszHelpString = pszHelpString ? pszHelpString : "";
	m_nFlags = flags;

	// Returning here skips both the list and the registration below, so FindCommand does not see
	// such an entry.
	if (flags & FCVAR_UNLISTED)
	{
		m_pNext = nullptr;
		return;
	}
	PushOnList(this);
	// Entries made after start-up, such as function-local statics, register now.
	if (s_pAccessor)
		Init();
}

void ConCommandBase::Init()
{
	// Makes repeated calls harmless: an entry is registered once, and not before an accessor
	// exists.
	if (!s_pAccessor || m_bRegistered)
		return;
	s_pAccessor->RegisterConCommandBase(this);
	m_bRegistered = true;
}

ConCommandBase *ConCommandBase::GetCommands()
{
	return s_pConCommandBases;
}

void ConCommandBase::PushOnList(ConCommandBase *pEntry)
{
	pEntry->m_pNext = s_pConCommandBases;
	s_pConCommandBases = pEntry;
}

ConCommandBase *ConCommandBase::FindCommand(const char *pszName)
{
	for (ConCommandBase *pEntry = s_pConCommandBases; pEntry; pEntry = pEntry->GetNextEntry())
	{
		if (Q_stricmp(pEntry->GetName(), pszName) == 0)
			return pEntry;
	}
	return nullptr;
}

// Rebuilds the list by pushing each kept entry onto a new head, which reverses their order: A, B,
// C with B flagged becomes C, A. An entry goes if it has at least one of the given flags.
void ConCommandBase::UnlinkFlagged(int flags)
{
	ConCommandBase *pKept = nullptr;
	ConCommandBase *pEntry = s_pConCommandBases;
	while (pEntry)
	{
		ConCommandBase *pNext = pEntry->m_pNext;
		if (pEntry->m_nFlags & flags)
		{
			pEntry->m_pNext = nullptr;
		}
		else
		{
			pEntry->m_pNext = pKept;
			pKept = pEntry;
		}
		pEntry = pNext;
	}
	s_pConCommandBases = pKept;
}

void ConCommandBase::RevertAll()
{
	for (ConCommandBase *pEntry = s_pConCommandBases; pEntry; pEntry = pEntry->GetNextEntry())
	{
		// IsCommand is what makes the downcast valid: an entry answering false is taken to be a
		// ConVar.
		if (!pEntry->IsCommand())
			static_cast<ConVar *>(pEntry)->Revert();
	}
}

void ConCommandBase::RevertFlaggedVars(int flags)
{
	for (ConCommandBase *pEntry = s_pConCommandBases; pEntry; pEntry = pEntry->GetNextEntry())
	{
		if (pEntry->IsCommand() || !pEntry->IsFlagSet(flags))
			continue;
		ConVar *pVar = static_cast<ConVar *>(pEntry);
		// Variables whose text already matches the default, ignoring case, are skipped, so their
		// change callbacks do not run.
		if (Q_stricmp(pVar->GetDefault(), pVar->GetString()) != 0)
			pVar->Revert();
	}
}
