/*
 * Makes and lists labelled client-only entities whose label is kept in saves through the data
 * description. The place command turns its words into a position and a label and hands them to
 * Create, which builds the entity by class name, enters it in the client's entity list and only
 * then fills in label and position. The list command walks that same entity list and picks the
 * markers out by type, so no separate list of markers is kept.
 */
#include "cl_dll/clientframework/saverestore/c_savemarker.h"

#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "game_shared/stringpool/gamestringpool.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <cstdlib>

ENTITY_FACTORY(client_savemarker, C_SaveMarker);

DATADESC_BEGIN(C_SaveMarker)
	DATADESC_MEMBER(m_Label, FIELD_STRING),
DATADESC_END(C_SaveMarker)

C_SaveMarker::C_SaveMarker()
{
	SetClassnameText("client_savemarker");
}

C_SaveMarker *C_SaveMarker::Create(const Vector &origin, const char *pszLabel)
{
	// The cast holds because ENTITY_FACTORY above ties this class name to C_SaveMarker; the two
	// must change together.
	auto *pMarker = static_cast<C_SaveMarker *>(GetClassMap().CreateEntity("client_savemarker"));
	if (!pMarker)
		return nullptr;
	// A full entity list gives the marker no handle: unlisted, it would never be freed.
	if (!pMarker->InitializeAsClientEntity(nullptr, RENDER_GROUP_OPAQUE_ENTITY) ||
		!pMarker->GetRefEHandle().IsValid())
	{
		Warning("client_savemarker: the client's entity list is full; no marker made\n");
		pMarker->Release();
		return nullptr;
	}
	pMarker->m_Label = POOLED_STRING(g_GameStringPool.Allocate(pszLabel));
	pMarker->SetAbsOrigin(origin);
	return pMarker;
}

namespace
{
void PlaceSaveMarker()
{
	// The count includes the command's own name, so the four values make 5 words.
	if (!g_pEngineClient || g_pEngineClient->Cmd_Argc() != 5)
	{
		Msg("Usage: cl_savemarker X Y Z LABEL\n");
		return;
	}
	// strtof gives 0 for a word that is not a number, so "abc" stands for 0 on its axis.
	const Vector origin(strtof(g_pEngineClient->Cmd_Argv(1), nullptr), strtof(g_pEngineClient->Cmd_Argv(2), nullptr),
						strtof(g_pEngineClient->Cmd_Argv(3), nullptr));
	C_SaveMarker::Create(origin, g_pEngineClient->Cmd_Argv(4));
}

void ListSaveMarkers()
{
	int count = 0;
	const CClientEntityList::BaseEntityList_t &entities = ClientEntityList().BaseEntities();
	for (unsigned short i = entities.Head(); i != entities.InvalidIndex(); i = entities.Next(i))
	{
		// Entities of other classes give null here and are passed over without being counted.
		auto *pMarker = dynamic_cast<C_SaveMarker *>(entities[i]);
		if (!pMarker)
			continue;
		const Vector &origin = pMarker->GetAbsOrigin();
		Msg("client_savemarker \"%s\" at %g %g %g\n", STRING(pMarker->m_Label), origin.x, origin.y, origin.z);
		++count;
	}
	Msg("save markers: %d\n", count);
}

ConCommand g_PlaceSaveMarker("cl_savemarker", &PlaceSaveMarker,
							 "Places a client-only marker that saved games keep: cl_savemarker X Y Z LABEL",
							 FCVAR_CHEAT);
ConCommand g_ListSaveMarkers("cl_savemarkers", &ListSaveMarkers, "Lists the client-only save markers.");
} // namespace
