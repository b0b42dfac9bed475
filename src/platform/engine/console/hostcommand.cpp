/*
 * Adapts a std::function handler to the ConCommand interface: the base gets no callback, because
 * Dispatch is overridden to call the handler.
 */
#include "engine/console/hostcommand.h"

#include "engine/services/cvarservice.h"
#include "ostrum0/memalloc.h"

#include <utility>

CHostCommand::CHostCommand(const CCvarService &console, const char *pszName, const char *pszHelpString, int flags,
						   Handler handler)
	: ConCommand(CopyString(pszName), nullptr, CopyString(pszHelpString), flags | FCVAR_UNLISTED),
	  m_Console(console), m_Handler(std::move(handler))
{
}

CHostCommand::~CHostCommand()
{
	// The base holds the copies made in the constructor as const text, hence the casts to free
	// them.
	MemAlloc_Free(const_cast<char *>(GetName()));
	MemAlloc_Free(const_cast<char *>(GetHelpText()));
}

void CHostCommand::Dispatch()
{
	// The words come from the console, which must have split the line before it dispatches.
	m_Handler(m_Console.CommandArgs());
}
