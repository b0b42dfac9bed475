/*
 * Stores per-context input state by handle and keeps the active handle valid.
 */
#include "engine/gui/inputcontexts.h"

CInputContexts::CInputContexts()
{
	// Indexing creates the entry that ActiveState looks up with at(), which would throw without
	// it.
	m_Contexts[DEFAULT_INPUT_CONTEXT];
}

HInputContext CInputContexts::Create()
{
	m_Contexts[m_nNextContext];
	return m_nNextContext++;
}

void CInputContexts::Destroy(HInputContext context)
{
	if (context == DEFAULT_INPUT_CONTEXT)
		return;
	m_Contexts.erase(context);
	// Falls back at once, so ActiveState never looks up an erased entry.
	if (m_nActive == context)
		m_nActive = DEFAULT_INPUT_CONTEXT;
}

void CInputContexts::Associate(HInputContext context, HPanel panel)
{
	if (context == DEFAULT_INPUT_CONTEXT || panel == 0)
		return;
	auto found = m_Contexts.find(context);
	if (found != m_Contexts.end())
		found->second.m_Panels.insert(panel);
}

void CInputContexts::Activate(HInputContext context)
{
	m_nActive = m_Contexts.contains(context) ? context : DEFAULT_INPUT_CONTEXT;
}
