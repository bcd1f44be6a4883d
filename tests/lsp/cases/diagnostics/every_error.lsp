# After an error the compiler reads on at the next element it can trust:
# every independent error is a diagnostic (each once, in text order), and
# the elements behind the first error are known to hover and completion.
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///w/a.vst","languageId":"vestra","version":1,
     "text":"<Nope/>\n<CHUNK_SYNTAX Id=zz Name=a/>\n<CPARAM Class=int Name=Fine/>\n<CPARAM \n"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":1,"diagnostics":[
     {"range":{"start":{"line":0,"character":1},"end":{"line":0,"character":5}},"severity":1,"source":"vst_c","code":"VST-E0005",
      "message":"unknown chunk 'Nope'"},
     {"range":{"start":{"line":1,"character":17},"end":{"line":1,"character":19}},"severity":1,"source":"vst_c","code":"VST-E0014",
      "message":"'zz' is not a valid ushort: it does not begin with a digit"},
     {"range":{"start":{"line":4,"character":0},"end":{"line":4,"character":0}},"severity":1,"source":"vst_c","code":"VST-E0008",
      "message":"chunk 'CPARAM' lacks parameter 'Class': found the end of the text","relatedInformation":"*"}]}}
--> {"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///w/a.vst"},"position":{"line":2,"character":2}}}
<-- {"jsonrpc":"2.0","id":2,"result":{"contents":{"kind":"markdown","value":"**CPARAM** chunk 0x3102\n\nparameters: `Class` str, `Name` str\n\nbuilt in"},
     "range":{"start":{"line":2,"character":1},"end":{"line":2,"character":7}}}}
--> {"jsonrpc":"2.0","id":3,"method":"textDocument/completion","params":{"textDocument":{"uri":"file:///w/a.vst"},"position":{"line":3,"character":8}}}
<-- {"jsonrpc":"2.0","id":3,"result":{"isIncomplete":false,"items":[
     {"label":"Class","kind":5,"detail":"str","sortText":"000001",
      "textEdit":{"newText":"Class","range":{"start":{"line":3,"character":8},"end":{"line":3,"character":8}}}},
     {"label":"Name","kind":5,"detail":"str","sortText":"000002",
      "textEdit":{"newText":"Name","range":{"start":{"line":3,"character":8},"end":{"line":3,"character":8}}}}]}}
--> {"jsonrpc":"2.0","id":4,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":4,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
