/*
 * Collects templates while the level is parsed and has each capture its entity texts in one later
 * pass. The list holds bare pointers, so a registered template must stay alive until that pass.
 */
#include "dlls/world/pointtemplates.h"

#include <vector>

namespace
{
std::vector<IPointTemplate *> &RegisteredTemplates()
{
	static std::vector<IPointTemplate *> s_Templates;
	return s_Templates;
}

class CTemplateSaveRestoreBlockHandler final : public CDefSaveRestoreBlockHandler
{
public:
	const char *GetBlockName() override { return "Templates"; }
};
} // namespace

void PointTemplates_Register(IPointTemplate *pTemplate)
{
	RegisteredTemplates().push_back(pTemplate);
}

void PointTemplates_CaptureRegistered()
{
	std::vector<IPointTemplate *> templates;
	// Swapping empties the shared list first, so a template registered during a capture waits for
	// the next pass and cannot disturb this loop.
	templates.swap(RegisteredTemplates());
	for (IPointTemplate *pTemplate : templates)
		pTemplate->CaptureEntityTemplates();
}

ISaveRestoreBlockHandler *GetTemplateSaveRestoreBlockHandler()
{
	static CTemplateSaveRestoreBlockHandler s_Handler;
	return &s_Handler;
}
