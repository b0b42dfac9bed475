#include "dlls/gameinterface/filterprediction.h"

namespace
{
// Linked into the list of prediction systems as the library loads.
CRecipientFilterPrediction g_RecipientFilterPrediction;
} // namespace

CRecipientFilterPrediction &CRecipientFilterPrediction::Get()
{
	return g_RecipientFilterPrediction;
}
