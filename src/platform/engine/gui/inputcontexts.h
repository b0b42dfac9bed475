// CInputContexts: the input service's contexts. The default context routes
// input to the panels under the surface's root; each context made later routes
// it to the panels associated with it (an in-world screen's panel). Every
// context keeps its own cursor and its own panels under the mouse, holding the
// mouse, with the key focus and app-modal, so input given to one context never
// disturbs another's.
#pragma once

#include "interfaces/iqguiinput.h"

#include <map>
#include <set>

struct InputContextState_t
{
	// The panels input goes to; empty for the default context.
	std::set<HPanel> m_Panels;
	int m_nCursorX = 0;
	int m_nCursorY = 0;
	HPanel m_hMouseOver = 0;
	HPanel m_hMouseCapture = 0;
	HPanel m_hKeyFocus = 0;
	HPanel m_hAppModal = 0;
};

class CInputContexts
{
public:
	CInputContexts();

	HInputContext Create();
	// The default context cannot be destroyed; when the active one goes the
	// default one becomes active.
	void Destroy(HInputContext context);
	// An unknown context or the default one is left alone.
	void Associate(HInputContext context, HPanel panel);
	// An unknown context activates the default one.
	void Activate(HInputContext context);
	HInputContext Active() const { return m_nActive; }
	InputContextState_t &ActiveState() { return m_Contexts.at(m_nActive); }

	// Every context, for sweeping out panels that have gone.
	template <typename Visit> void ForEach(Visit visit)
	{
		for (auto &entry : m_Contexts)
			visit(entry.second);
	}

private:
	std::map<HInputContext, InputContextState_t> m_Contexts;
	HInputContext m_nNextContext = 0;
	HInputContext m_nActive = DEFAULT_INPUT_CONTEXT;
};
