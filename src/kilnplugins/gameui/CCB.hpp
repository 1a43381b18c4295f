#pragma once
// The layout widget: the root of every built document and of every nested
// document. It works on its own copy of its data node, so the values of one
// build (position, name, visibility) never reach the shared converted tree.

#include <optional>
#include <string>

#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

struct BuildOptions {
    std::optional<double> x, y;
    std::optional<std::string> name;
    std::optional<bool> visible;
    std::optional<double> width, height;
    bool autoWidth = false, autoHeight = false;  // "auto": the content width or height
    engine::Node::Ptr fatherNode;                // build under this node instead of a new stage
    std::optional<std::string> filterType;       // a resolution of the document giving the stage size
};

class CCB : public UIBase {
public:
    std::string shorturi;        // the document's absolute URI; empty when made from data
    engine::Stage2D::Ptr stage;  // made when there was neither a father nor a father node

    void initWithData(const Father& father, const layout::Node& data, Symbols& symbols) override;
    // A document root, or a nested document when the node names one.
    void initCCB(const Father& father, const layout::Node& data, Symbols& symbols, const BuildOptions& options,
                 const layout::Tree* tree = nullptr);
    // The widget of a whole document.
    void initWithUri(const Father& father, const std::string& uri, Symbols& symbols, BuildOptions options);
    // The stage on which the widget's node lies.
    engine::Stage2D* getStage() const;
};

// Where a widget comes from, for errors: "Layout " + the URI of the document
// it was made from (its nearest layout widget) + ", member " + its name.
std::string placeOf(const UIBase& widget);

}  // namespace velmora::gameui
