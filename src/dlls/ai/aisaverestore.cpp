/*
 * Supplies one shared save handler that adds just the block name to the default handler.
 */
#include "dlls/ai/aisaverestore.h"

namespace
{
class CAISaveRestoreBlockHandler final : public CDefSaveRestoreBlockHandler
{
public:
	const char *GetBlockName() override { return "AI"; }
};
} // namespace

ISaveRestoreBlockHandler *GetAISaveRestoreBlockHandler()
{
	static CAISaveRestoreBlockHandler s_Handler;
	return &s_Handler;
}
