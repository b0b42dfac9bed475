/*
 * Ties a named command to its callbacks: creation stores them and hands the entry to the base
 * class for listing, and Dispatch later runs the command, doing nothing if its callback is null.
 */
#include "ostrum1/convar/convar.h"

namespace
{
int NoCompletion(const char *, char[COMMAND_COMPLETION_MAXITEMS][COMMAND_COMPLETION_ITEM_LENGTH])
{
	return 0;
}
} // namespace

ConCommand::ConCommand(const char *pszName, FnCommandCallback callback, const char *pszHelpString, int flags,
					   FnCommandCompletionCallback completionFunc)
{
	ConCommand::Create(pszName, callback, pszHelpString, flags, completionFunc);
}

bool ConCommand::IsCommand() const
{
	return true;
}

int ConCommand::AutoCompleteSuggest(const char *pszPartial,
									char commands[COMMAND_COMPLETION_MAXITEMS][COMMAND_COMPLETION_ITEM_LENGTH])
{
	return m_fnCompletionCallback(pszPartial, commands);
}

bool ConCommand::CanAutoComplete()
{
	return m_bHasCompletionCallback;
}

void ConCommand::Dispatch()
{
	if (m_fnCommandCallback)
		m_fnCommandCallback();
}

void ConCommand::Create(const char *pszName, FnCommandCallback callback, const char *pszHelpString, int flags,
						FnCommandCompletionCallback completionFunc)
{
	m_fnCommandCallback = callback;
	// With no completion function given, NoCompletion is stored, so AutoCompleteSuggest can call
	// the pointer untested and get 0.
	m_fnCompletionCallback = completionFunc ? completionFunc : NoCompletion;
	m_bHasCompletionCallback = completionFunc != nullptr;
	// Runs last because it may register the command at once, when the callbacks must already be
	// set.
	ConCommandBase::Create(pszName, pszHelpString, flags);
}
