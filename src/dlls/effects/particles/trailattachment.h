// The attachment a trail rides on when it follows an entity: the followed
// model's 1-based attachment of that name, 0 for none, an unknown name or an
// entity without a model hierarchy.
#pragma once

class CBaseEntity;

int TrailAttachmentIndex(CBaseEntity *pEntity, const char *pszAttachment);
