/*
 * Fills the formations tab and sends its upgrades. Construction asks for each formation's data;
 * every answer is stored at once and its row is queued, so the answers may come in any order.
 * Selecting a formation rebuilds the tile, description and price from the stored details. An
 * upgrade runs as two requests, the upgrade itself and then a fresh read of the formation, and the
 * widgets change only after both succeed.
 */
#include "scripts/ui/stadiumcenter/stadium_myForm.hpp"

#include "kilnplugins/kiln_error.hpp"
#include "scripts/logic/netHelper.hpp"
#include "settings/descriptions.hpp"

namespace velmora::stadium {

std::shared_ptr<FormTab> FormTab::make(const engine::Agent::Ptr& agent, const component::PopupLayout& layout, int tab) {
    auto t = std::make_shared<FormTab>();
    // Has to precede the requests, whose answers use the agent and the selection set here.
    attach(t, agent, layout, tab, kFirstFormation);
    std::weak_ptr<FormTab> weak = t;
    t->makeView(static_cast<int>(formation::kIds.size()));
    for (int index = 1; index <= static_cast<int>(formation::kIds.size()); ++index)
        formation::getFormData(index, [weak, index](const Error& err, const formation::Detail& detail) {
            auto p = weak.lock();
            // The answer may come after the tab is destroyed or while its agent is already
            // removed; either way there is nothing left to draw on.
            if (!p || p->agent->removed()) return;
            if (err) {
                // An error the player has already been shown is not logged a second time.
                if (!netHelper::alreadyShown(err))
                    warning("stadium: no data of formation " + std::to_string(index) + ": " + err.text());
                return;
            }
            p->arrived(index, detail);
        });
    return t;
}

void FormTab::arrived(int index, const formation::Detail& detail) {
    // Stored under the id in the answer; the index asked for only decides the row's place. Index 1
    // stands at the top.
    int fid = detail.formationId;
    details[fid] = detail;
    std::weak_ptr<FormTab> weak = shared_from_this();
    later([weak, fid, index] {
        auto p = weak.lock();
        if (!p || p->agent->removed()) return;
        // The row shows the data held when it is drawn, an upgrade's included.
        const auto& held = p->details[fid];
        component::StadiumRowRecord record;
        record.lv = held.lv;
        record.exp = held.exp;
        record.mexp = held.mexp.value_or(0);
        record.formationId = fid;
        // A row stands at its formation's place in the order, whenever its data came.
        auto r = p->addRow(fid, record, index);
        if (r)
            r->addFormListener([weak](int tapped) {
                if (auto q = weak.lock(); q && tapped != q->selected) q->select(tapped);
            });
    });
    // Queued right behind the row of the same formation, so showLevel finds that row. If a tap has
    // already produced a tile, the player's choice is kept.
    if (fid == selected)
        later([weak] {
            auto p = weak.lock();
            if (p && !p->agent->removed() && !p->tile) p->select(p->selected);
        });
}

void FormTab::select(int fid) {
    auto it = details.find(fid);
    // Without data the earlier selection stays whole, as this comes before anything is changed.
    if (it == details.end()) return;
    selected = fid;
    if (tile) tile->remove();
    tile =
        teamTiles::createFormSelector(agent, freshTileHolder(), {it->second, nullptr}, formation::indexOf(fid), true);
    showIntro(formation_info::text(fid).value_or(""));
    // The level held by the formation logic wins; the one in the stored detail serves only when
    // there is none.
    showLevel(fid, formation::getFormLv(fid).value_or(it->second.lv));
}

void FormTab::upgrade() {
    // Copied because the selection may move to another formation while the requests are under way;
    // the answers belong to this one.
    int fid = selected;
    std::weak_ptr<FormTab> weak = shared_from_this();
    formation::addformexp(fid, [weak, fid](const Error& err) {
        auto p = weak.lock();
        if (!p || p->agent->removed()) return;
        // A refused upgrade changed nothing held: the tab stays as it is.
        if (err) {
            if (!netHelper::alreadyShown(err)) warning("stadium: form.addformexp refused: " + err.text());
            return;
        }
        formation::getFormData(formation::indexOf(fid), [weak, fid](const Error& e, const formation::Detail& detail) {
            auto q = weak.lock();
            if (!q || q->agent->removed()) return;
            if (e) return warning("stadium: no data of formation " + std::to_string(fid) + ": " + e.text());
            q->details[fid] = detail;
            // Only a tile still showing the upgraded formation is redrawn.
            if (q->tile && q->tile->formationId() == fid) q->tile->updateSelectorShow({detail, nullptr});
            q->upgraded(fid, formation::getFormLv(fid).value_or(detail.lv), "formlvup");
        });
    });
}

}  // namespace velmora::stadium
