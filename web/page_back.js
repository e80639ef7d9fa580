// The phone's back button is the game's back key: one history entry of our own
// sits above the page's, so back stays on the page and reaches the game (pause in
// a ride, back one panel in the menu, the quit question on the main panel).
// Only the quit question's YES leaves the page.
(function () {
  'use strict';
  var page = Module.lanesplitPage = Module.lanesplitPage || {};
  var ours = { lanesplit: 'back' };
  // A reload keeps the entry it was on.
  var armed = !!(history.state && history.state.lanesplit === 'back');
  var leaving = false;

  // Called on the player's first touch or key: browsers skip entries that a page
  // added before the player did anything.
  page.armBackButton = function () {
    if (armed || leaving) return;
    armed = true;
    history.pushState(ours, '');
  };

  window.addEventListener('popstate', function () {
    if (leaving || !armed) return;
    history.pushState(ours, '');
    if (Module._lanesplit_back) Module._lanesplit_back();
  });

  // The game quit (YES on the quit question): leave as the back button would.
  page.leave = function () {
    if (leaving) return;
    leaving = true;
    if (page.saveNow) page.saveNow();
    // A tab or an installed app opened on the game may close; one reached from
    // another page goes back to it.
    window.close();
    setTimeout(function () { history.go(armed ? -2 : -1); }, 50);
    setTimeout(function () { document.getElementById('left').classList.add('shown'); }, 1000);
  };
})();
