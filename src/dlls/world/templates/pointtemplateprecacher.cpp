/*
 * Collects point templates as handles, so that one removed before the precaching is simply passed
 * over.
 */
#include "dlls/world/templates/pointtemplateprecacher.h"

#include "dlls/world/templates/pointtemplate.h"

void CPointTemplatePrecacher::AddToPrecache(CPointTemplate *pTemplate)
{
	m_Templates.emplace_back(pTemplate);
}

void CPointTemplatePrecacher::PrecachePointTemplates()
{
	std::vector<EHANDLE> templates;
	// The list is emptied first, so a template enlisted during the loop waits for the next call
	// and cannot disturb the iteration.
	templates.swap(m_Templates);
	for (const EHANDLE &hTemplate : templates)
	{
		if (auto *pTemplate = dynamic_cast<CPointTemplate *>(hTemplate.Get()))
			pTemplate->PrecacheTemplates();
	}
}

CPointTemplatePrecacher &PointTemplatePrecacher()
{
	static CPointTemplatePrecacher s_Precacher;
	return s_Precacher;
}
