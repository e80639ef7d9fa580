// Installable and offline: the service worker (sw.js) keeps this build's page,
// script and wasm, so a repeat start needs no network. The browser is asked to
// keep the saved progress even when it runs short of storage.
(function () {
  'use strict';
  var page = Module.lanesplitPage = Module.lanesplitPage || {};
  page.offline = { worker: 'none', persisted: null };
  // Once the game runs: the worker then finds the page's files in the HTTP cache
  // and only revalidates them, instead of downloading them a second time.
  page.keepOfflineCopy = function () {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    page.offline.worker = 'registering';
    var controlled = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      // A start from the offline copy asks for a newer build itself (one small
      // request, or none offline): the browser may not look on its own for a day.
      if (controlled) registration.update().catch(function () {});
      return navigator.serviceWorker.ready;
    }).then(function () {
      page.offline.worker = 'ready';
    }).catch(function (e) {
      page.offline.worker = 'failed';
      console.warn('lanesplit: no offline copy: ' + e);
    });
  };
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then(function (granted) {
      page.offline.persisted = granted;
    }, function () {
      page.offline.persisted = false;
    });
  }
})();
