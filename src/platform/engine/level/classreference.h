// The entity class reference: every class of the server library's catalog by
// family, each with the keys, inputs and outputs its data description gives,
// as markdown. The keys, inputs and outputs every entity has come once, first.
#pragma once

#include <string>

class IEntityClassCatalog;

std::string ClassReferenceText(const IEntityClassCatalog &catalog);
