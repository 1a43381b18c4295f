/*
 * Fills the tactics tab from the server's reply, keeps one tactic selected and upgrades it on
 * request. The reply goes to `fill`, which stores it and queues one step per row and a last one
 * for the selection. An upgrade runs two requests in turn, the upgrade and then a new query, and
 * `details` changes only when the second succeeds. Replies and queued steps hold the tab weakly
 * and give up once it or its agent is gone.
 */
#include "scripts/ui/stadiumcenter/stadium_myTactics.hpp"

#include "kilnplugins/kiln_error.hpp"
#include "scripts/logic/netHelper.hpp"
#include "settings/descriptions.hpp"

namespace velmora::stadium {

std::shared_ptr<TacticsTab> TacticsTab::make(const engine::Agent::Ptr& agent, const component::PopupLayout& layout,
                                             int tab) {
    auto t = std::make_shared<TacticsTab>();
    // The agent and layout are attached before the query goes out, because the reply's handler
    // reads both.
    attach(t, agent, layout, tab, kFirstTactic);
    std::weak_ptr<TacticsTab> weak = t;
    tactics::getTacticData([weak](const Error& err, const tactics::Details& got) {
        auto p = weak.lock();
        if (!p || p->agent->removed()) return;
        if (err) {
            if (!netHelper::alreadyShown(err)) warning("stadium: form.gettactics refused: " + err.text());
            return;
        }
        p->fill(got);
    });
    return t;
}

void TacticsTab::fill(const tactics::Details& got) {
    details = got;
    makeView(static_cast<int>(got.size()));
    std::weak_ptr<TacticsTab> weak = shared_from_this();
    // Bounded by both lists, so a longer reply gets no row beyond the known ids and a shorter one
    // is not read past its end.
    for (std::size_t i = 0; i < got.size() && i < tactics::kIds.size(); ++i)
        later([weak, i] {
            auto p = weak.lock();
            if (!p || p->agent->removed() || i >= p->details.size()) return;
            // The row shows the data held when it is drawn, an upgrade's included.
            const auto& d = p->details[i];
            component::StadiumRowRecord record;
            record.lv = d.lv;
            record.exp = d.exp;
            record.mexp = d.mexp;
            record.tacticalId = d.tacticalId;
            if (auto r = p->addRow(d.tacticalId, record, static_cast<int>(i) + 1))
                r->addTacticsListner([weak](int tid) {
                    // A tap on the row already selected is dropped, which spares rebuilding the
                    // same tile.
                    if (auto q = weak.lock(); q && tid != q->selected) q->select(tid);
                });
        });
    // Queued after the rows, so the selection is applied once their steps have been queued; it
    // reads `selected` when it runs, not now.
    later([weak] {
        if (auto p = weak.lock(); p && !p->agent->removed()) p->select(p->selected);
    });
}

void TacticsTab::select(int tid) {
    int index = teamTiles::tacticIndex(tid);
    // Indices count from 1 while `details` counts from 0: with four tactics, index 4 reads
    // details[3] and index 5 is turned away. Before the first reply `details` is empty, so each
    // call ends here.
    if (index < 1 || index > static_cast<int>(details.size())) return;
    selected = tid;
    if (tile) tile->remove();
    tile = teamTiles::createTacticsSelector(agent, freshTileHolder(), index, details[std::size_t(index - 1)], true);
    showIntro(tactical_info::text(tid).value_or(""));
    showLevel(tid, tactics::getTacticLv(index).value_or(details[std::size_t(index - 1)].lv));
}

void TacticsTab::upgrade() {
    int tid = selected;
    if (!teamTiles::tacticIndex(tid)) return;
    std::weak_ptr<TacticsTab> weak = shared_from_this();
    tactics::updataTactic(tid, [weak, tid](const Error& err) {
        auto p = weak.lock();
        if (!p || p->agent->removed()) return;
        // A refused upgrade changed nothing held: the tab stays as it is.
        if (err) {
            if (!netHelper::alreadyShown(err)) warning("stadium: form.addtacticsexp refused: " + err.text());
            return;
        }
        tactics::getTacticData([weak, tid](const Error& e, const tactics::Details& got) {
            auto q = weak.lock();
            if (!q || q->agent->removed()) return;
            if (e) {
                if (!netHelper::alreadyShown(e)) warning("stadium: form.gettactics refused: " + e.text());
                return;
            }
            int index = teamTiles::tacticIndex(tid);
            if (index > static_cast<int>(got.size())) return;
            q->details = got;
            const auto& d = got[std::size_t(index - 1)];
            // Another tactic may have been selected while the two replies were on their way; the
            // tile is then left alone, and only the upgraded tactic's data goes on to `upgraded`.
            if (q->tile && q->tile->index == index) q->tile->updateTacticsShow(d);
            q->upgraded(tid, d.lv, "tacticlvup");
        });
    });
}

}  // namespace velmora::stadium
