/*
 * Creates and destroys a scene; deleting its roots needs GameObject's full definition.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"

namespace hd {

Scene::Scene(std::string name) : _name(std::move(name)) {}

Scene::~Scene() = default;

}  // namespace hd
