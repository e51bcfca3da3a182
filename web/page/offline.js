// Registers the page's service worker (sw.js), which keeps every file of
// the page so that after the first visit the game loads and plays with no
// network. Only a page served over HTTP has one: korqun-web writes it beside
// a page in a folder, and a page opened from the disk can run none.

// Calls `then` once the page has started its game (it waits for the player,
// or could not start), so that the worker's copies of the files do not hold
// up the first visit.
function whenStarted(then) {
  const started = () => document.body.dataset.korqun !== 'loading';
  if (started()) {
    then();
    return;
  }
  const watch = new MutationObserver(() => {
    if (!started()) return;
    watch.disconnect();
    then();
  });
  watch.observe(document.body, { attributes: true, attributeFilter: ['data-korqun'] });
}

if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
  // Where the browser allows no worker (storage denied, an embedded page),
  // the page plays as before, with the network.
  whenStarted(() => {
    const notOffline = (error) => console.warn(`This page will not play offline: ${error.message}`);
    try {
      navigator.serviceWorker.register('sw.js').catch(notOffline);
    } catch (error) {
      notOffline(error);  // a sandboxed page may not even look at its workers
    }
  });
}
