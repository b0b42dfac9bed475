// "TeslaHitboxes": the named client effect of electric arcs crawling over the
// hitboxes of an entity's model, sent through the effect dispatch.
#pragma once

class CBaseEntity;

// Sends the effect for the entity (its index and position name it and its
// audience): magnitude the arcs' strength, scale their width.
void DispatchTeslaHitboxes(CBaseEntity *pEntity, float magnitude, float scale);
